/*
 * Lays a muted, word-wrapped label over a scroll area's viewport and keeps it centred there: the
 * label is the viewport's child and filters its events, so a resize places it again, as a new text
 * does.
 */
#include "app/modules/widgets/empty_note.h"

#include "app/common/ui_kit.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace {
constexpr int kSideMargin = 32;
constexpr int kTop = 48;
constexpr int kMaxWidth = 520;
} // namespace

EmptyNote::EmptyNote(QAbstractScrollArea *area) : QLabel(area->viewport())
{
    setObjectName(QStringLiteral("emptyNote"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, UiKit::colours().inkMuted);
    setPalette(p);
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    area->viewport()->installEventFilter(this);
    hide();
}

void EmptyNote::showText(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
    place();
}

bool EmptyNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

void EmptyNote::place()
{
    const QWidget *viewport = parentWidget();
    // A viewport 400 wide gives a width of 336 at x = 32; one 1000 wide gives the full 520 at x =
    // 240. Under 64 the width is negative, hence the qMax below.
    const int width = qMin(kMaxWidth, viewport->width() - 2 * kSideMargin);
    const int height = heightForWidth(width);
    setGeometry((viewport->width() - width) / 2, kTop, qMax(0, width), qMax(0, height));
}
