/*
 * Builds a coloring screen for a test and waits until it can be used. The constructor runs in
 * strict order: silent local server, catalog origin, frame, home route, coloring page, background.
 * A step that fails returns early and leaves m_screen null, so isReady() has to be checked before
 * router() or page(), which dereference their pointers unchecked.
 */
#include "coloring_screen.h"

#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint_widget.h"
#include "config/catalog_origin.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"

#include <QLabel>
#include <QPainter>
#include <QTcpSocket>
#include <QTest>

ColoringScreen::ColoringScreen(QSize window, QSize background)
{
    if (!m_silentHost.listen(QHostAddress::LocalHost))
        return;
    // Accepted sockets stay children of the server and are neither read nor answered, so a request
    // remains pending.
    QObject::connect(&m_silentHost, &QTcpServer::newConnection, &m_silentHost, [this] {
        while (QTcpSocket *socket = m_silentHost.nextPendingConnection())
            socket->setParent(&m_silentHost);
    });
    if (!CatalogOrigin::setOrigin(QStringLiteral("http://127.0.0.1:%1").arg(m_silentHost.serverPort()),
                                  nullptr))
        return;
    m_frame = std::make_unique<ScreenFrame>();
    m_frame->resize(window);
    m_frame->show();
    Router *r = m_frame->router();
    // Home is opened first so that the coloring page has a route beneath it.
    r->addRoute({QStringLiteral("/home"), [] { return new QLabel(QStringLiteral("home")); }, nullptr});
    r->toNamed(QStringLiteral("/home"));
    const QImage picture = pagePicture();
    r->to<PaintWidget>([picture] { return new PaintWidget(new MemoryImageWidget(picture), 42); });
    auto *screen = qobject_cast<PaintWidget *>(r->currentPage());
    if (!screen || !QTest::qWaitForWindowExposed(m_frame.get()) ||
        !QTest::qWaitForWindowActive(m_frame.get()))
        return;
    screen->applyBackground(QImage(background, QImage::Format_RGB32));
    if (!QTest::qWaitFor([screen] { return screen->isContentReady(); }))
        return;
    // Set last, so a non-null m_screen means that every step above succeeded.
    m_screen = screen;
}

// Defined here because the unique_ptr needs the complete ScreenFrame to delete it. Members are
// destroyed in reverse order, so the frame goes before the server.
ColoringScreen::~ColoringScreen() = default;

Router *ColoringScreen::router() const
{
    return m_frame->router();
}

QuilloPainter *ColoringScreen::page() const
{
    return m_screen->painterView();
}

QImage ColoringScreen::pagePicture()
{
    QImage page(600, 800, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter p(&page);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The border: 8 px along every edge, so the page's last line is at its
    // very bottom.
    const QRect all = page.rect();
    p.drawRect(QRect(all.topLeft(), QSize(all.width(), 8)));
    p.drawRect(QRect(QPoint(0, all.height() - 8), QSize(all.width(), 8)));
    p.drawRect(QRect(all.topLeft(), QSize(8, all.height())));
    p.drawRect(QRect(QPoint(all.width() - 8, 0), QSize(8, all.height())));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 8));
    // The centre is (300, 400). The 8 px pen straddles the radius of 150, so the line covers about
    // 146 to 154 and the inside stays transparent.
    p.drawEllipse(QPointF(all.width() * ringCentreX, all.height() * ringCentreY), 150, 150);
    return page;
}

// Any table other than "vi_VN" selects US English.
void ColoringScreen::useLanguage(const QString &table)
{
    TranslationService::instance().updateLocale(table == QLatin1String("vi_VN")
                                                    ? QLocale(QLocale::Vietnamese, QLocale::Vietnam)
                                                    : QLocale(QLocale::English, QLocale::UnitedStates));
}
