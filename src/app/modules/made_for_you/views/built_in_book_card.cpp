/*
 * Builds and paints a card of page thumbnails, two texts and two buttons. Each thumbnail button
 * asks the shared thumbnail store while painting and repaints when its page is reported ready, so
 * pictures fill in one by one. Taps split three ways: a thumbnail opens its page, the new-page
 * button makes and opens one, and the rest of the card leads to the book's screen, as its other
 * button does. Texts are set in retranslate() alone, at the end of construction and on a language
 * change.
 */
#include "app/modules/made_for_you/views/built_in_book_card.h"

#include "app/common/ui_kit.h"
#include "app/modules/made_for_you/generated_pages.h"
#include "app/modules/made_for_you/made_for_you_book.h"
#include "framework/router.h"
#include "framework/translation_service.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// More than the 118 pixels of height inside a button's frame, so the picture is not enlarged at
// device pixel ratios up to 1.5.
constexpr int kThumbnailSide = 180;

void openBook()
{
    if (Router *router = Router::instance())
        router->toNamed(QStringLiteral("/made-for-you"));
}

// One page of the book, drawn small; a tap opens it.
class PageThumbButton : public QAbstractButton {
public:
    PageThumbButton(const PageSpec &spec, QWidget *parent) : QAbstractButton(parent), m_spec(spec)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        const int h = BuiltInBookCard::thumbnailHeight;
        // Multiplies first because these are ints: 120 * 5 / 7 is 85, while 5 / 7 alone would be
        // 0.
        setFixedSize(h * 5 / 7, h);
        // The signal is sent for pages of all tiles, so each button picks out its own. Passing
        // this as the context ends the connection with the button.
        connect(GeneratedThumbnails::instance(), &GeneratedThumbnails::ready, this, [this](const PageSpec &ready) {
            if (ready == m_spec)
                update();
        });
        connect(this, &QAbstractButton::clicked, this, [this] { GeneratedPages::open(m_spec, this); });
    }
    const PageSpec &spec() const { return m_spec; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The inset of one pixel leaves room for the outer half of the 2-pixel focus frame, which
        // would otherwise be clipped.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.fillRect(box, Qt::white);
        // The first paint is what starts the render. Until it is done the image is null and the
        // white box stands alone.
        const QImage thumb = GeneratedThumbnails::instance()->thumbnail(m_spec, kThumbnailSide);
        if (!thumb.isNull()) {
            QRectF target(QPointF(), QSizeF(thumb.size()).scaled(box.size(), Qt::KeepAspectRatio));
            target.moveCenter(box.center());
            p.drawImage(target, thumb);
        }
        // Focus decides the colour before the pressed state does; a press only darkens the frame
        // of an unfocused button.
        p.setPen(QPen(hasFocus() ? QColor(0xFF0284C7) : QColor(0, 0, 0, isDown() ? 0x80 : 0x30), hasFocus() ? 2 : 1));
        p.drawRect(box);
    }

private:
    PageSpec m_spec;
};
} // namespace

BuiltInBookCard::BuiltInBookCard(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("builtInBookCard"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(32, 14, 30, 14);
    row->setSpacing(10);
    for (const PageSpec &spec : MadeForYouBook::showcase()) {
        auto *thumb = new PageThumbButton(spec, this);
        m_pages.append(thumb);
        row->addWidget(thumb);
    }
    row->addSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setPixelSize(18);
    bold.setWeight(QFont::DemiBold);
    m_title->setFont(bold);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Both buttons start without text; retranslate() fills them in.
    m_open = UiKit::filledButton(QString(), UiKit::colours().darkFill, this);
    m_open->setObjectName(QStringLiteral("openMadeForYou"));
    m_newPage = UiKit::filledButton(QString(), UiKit::colours().safeFill, this);
    m_newPage->setObjectName(QStringLiteral("newPage"));
    buttons->addWidget(m_open);
    buttons->addWidget(m_newPage);
    buttons->addStretch(1);
    texts->addSpacing(6);
    texts->addLayout(buttons);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    connect(m_open, &QPushButton::clicked, this, &openBook);
    // No earlier page is passed, so the kind is random. The page is opened directly and is not
    // added to the list that the book's controller keeps.
    connect(m_newPage, &QPushButton::clicked, this,
            [this] { GeneratedPages::open(MadeForYouBook::newPage(PageLevel::Simple), this); });
    // Comes last because it writes to the labels, buttons and thumbnails created above.
    retranslate();
}

void BuiltInBookCard::retranslate()
{
    m_title->setText(tr_("madeForYou"));
    m_description->setText(tr_("madeForYouDescription"));
    m_open->setText(tr_("seeAll"));
    m_newPage->setText(tr_("newPage"));
    setAccessibleName(tr_("madeForYou"));
    setAccessibleDescription(tr_("madeForYouDescription"));
    // The static_cast holds because the constructor is the one place that appends to m_pages, and
    // it appends only PageThumbButton objects.
    for (QAbstractButton *b : m_pages)
        b->setAccessibleName(MadeForYouBook::titleOf(static_cast<PageThumbButton *>(b)->spec()));
}

void BuiltInBookCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void BuiltInBookCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixels centre the 1-pixel outline on whole pixels, which keeps its straight edges
    // sharp. The layout's wider side margins keep the content inside this shape.
    card.addRoundedRect(QRectF(rect()).adjusted(16.5, 4.5, -16.5, -4.5), 16, 16);
    p.fillPath(card, Qt::white);
    p.setPen(QPen(QColor(0, 0, 0, 0x20), 1));
    p.drawPath(card);
}

void BuiltInBookCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the card and released outside does nothing, as with a button. The labels
    // let mouse events through, so a tap on the texts opens the book too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openBook();
    QFrame::mouseReleaseEvent(event);
}
