#include "app/app_frame.h"

#include "app/modules/my_pages/page_opener.h"
#include "config/theme/app_theme.h"
#include "config/translation/app_translation.h"
#include "framework/first_frame.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QShortcut>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

AppFrame::AppFrame(Settings settings, QWidget *parent) : QWidget(parent), m_settings(std::move(settings))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_screens = new ScreenFrame(this);
    // The sheet of the theme in force when a dialog opens, not the one of start-up.
    m_screens->setDialogStyleSheet([] { return qApp->property("kelvoryDialogStyleSheet").toString(); });
    layout->addWidget(m_screens);
    resize(1100, 800);
    m_sinceCreated.start();
    connect(&TranslationService::instance(), &TranslationService::languageChanged, this,
            &AppFrame::applyDirection);

    // One's own pages come in by a drop or a paste on any screen.
    m_pages = new PageOpener(this);
    setAcceptDrops(true);
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    paste->setContext(Qt::WindowShortcut);
    connect(paste, &QShortcut::activated, this,
            [this] { m_pages->openMimeData(QGuiApplication::clipboard()->mimeData()); });
}

void AppFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (PageOpener::canOpen(event->mimeData()))
        event->acceptProposedAction();
}

void AppFrame::dropEvent(QDropEvent *event)
{
    if (m_pages->openMimeData(event->mimeData()))
        event->acceptProposedAction();
}

AppFrame::~AppFrame() = default;

Qt::LayoutDirection AppFrame::directionFor(const QLocale &locale)
{
    static const QStringList rtl{QStringLiteral("ar"), QStringLiteral("fa"), QStringLiteral("he"),
                                 QStringLiteral("ps"), QStringLiteral("ur")};
    return rtl.contains(QLocale::languageToCode(locale.language())) ? Qt::RightToLeft : Qt::LeftToRight;
}

void AppFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading the icon brings in Qt's icon and image plugins: leave it until
    // the window is up.
    if (!m_iconSet) {
        m_iconSet = true;
        QTimer::singleShot(50, this,
                           [this] { setWindowIcon(QIcon(QStringLiteral(":/assets/images/logo_1.png"))); });
    }
}

void AppFrame::applyDirection()
{
    const auto locale = TranslationService::instance().locale();
    QGuiApplication::setLayoutDirection(directionFor(locale ? *locale : m_settings.startLocale));
}

void AppFrame::start()
{
    TranslationService &texts = TranslationService::instance();
    texts.setLocale(m_settings.startLocale);
    texts.setFallbackLocale(m_settings.fallbackLocale);
    texts.setKeys(AppTranslation().keys());
    setWindowTitle(texts.text(QStringLiteral("appTitle")));
    applyDirection();
    Router *router = m_screens->router();
    for (const RouteDefinition &route : std::as_const(m_settings.routes))
        router->addRoute(route);
    if (m_exitAfterFirstFrame) {
        // Registered before the first route, so it runs first once the
        // frame has been painted, ahead of the work that waited for it.
        FirstFrame::after(this, [this, router] {
            std::printf("first-frame %lld %s\n", static_cast<long long>(m_sinceCreated.elapsed()),
                        qPrintable(router->currentRouteName()));
            std::fflush(stdout);
            close();
        });
    }
    router->toNamed(m_settings.initialRoute);
}

void AppFrame::exitAfterFirstFrame()
{
    m_exitAfterFirstFrame = true;
}

void AppFrame::changeEvent(QEvent *event)
{
    // The desktop switched between light and dark while we run.
    if (event->type() == QEvent::ThemeChange && !m_applyingTheme) {
        m_applyingTheme = true;
        AppTheme::applyForSystem();
        m_screens->restyleDialogs();
        m_applyingTheme = false;
    }
    QWidget::changeEvent(event);
}
