/*
 * Lays out a card with a title, an optional picture, a text and two buttons, and reports the
 * choice through signals; closing the card and acting on the choice are left to whoever listens.
 * The constructor creates the widgets without words and ends with retranslate(), which fills in
 * the texts. changeEvent() calls it again on a language change, so a new text belongs in
 * retranslate() and not in the constructor.
 */
#include "app/modules/recovery/recovery_dialog.h"

#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
QPushButton *filledButton(const QColor &background, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    // The radius is half the minimum height of 40, which gives fully rounded ends. Hover and
    // keyboard focus share one darker shade, so the focused button can be told apart.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 14px; border: none;"
                       " border-radius: 20px; padding: 0 18px; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }")
            .arg(background.name(QColor::HexArgb), background.darker(115).name(QColor::HexArgb)));
    return b;
}
} // namespace

RecoveryDialog::RecoveryDialog(const QImage &preview, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("dialogCard"));
    setAutoFillBackground(true);
    setMaximumWidth(460);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    f.setPixelSize(20);
    f.setBold(true);
    m_title->setFont(f);
    column->addWidget(m_title);
    // A null preview adds no label at all, so the column has no empty white box or extra spacing.
    if (!preview.isNull()) {
        auto *picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("pagePreview"));
        // The label shows the pixmap at its own size, so the caller has to pass an image already
        // small enough for the card's 460 pixel limit.
        picture->setPixmap(QPixmap::fromImage(preview));
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(QStringLiteral("QLabel { background: white; }"));
        column->addWidget(picture);
    }
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    m_discard = filledButton(QColor(0xFFF44336), this);
    m_discard->setObjectName(QStringLiteral("discard"));
    m_restore = filledButton(QColor(0xFF4CAF50), this);
    m_restore->setObjectName(QStringLiteral("restore"));
    buttons->addWidget(m_discard);
    buttons->addWidget(m_restore);
    column->addLayout(buttons);
    connect(m_restore, &QPushButton::clicked, this, &RecoveryDialog::restoreChosen);
    connect(m_discard, &QPushButton::clicked, this, &RecoveryDialog::discardChosen);
    // Return and the keypad's Enter are different keys to Qt, so each needs its own shortcut.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto *enter = new QShortcut(keys, this);
        // Fires while the focus is on the card or one of its children, Discard included, and
        // leaves Enter alone elsewhere in the window.
        enter->setContext(Qt::WidgetWithChildrenShortcut);
        // Going through click() makes Enter follow the same path as the mouse, and does nothing
        // while the button is disabled.
        connect(enter, &QShortcut::activated, m_restore, &QPushButton::click);
    }
    // Giving the card the focus hands it to Restore, which also puts the shortcuts above within
    // reach.
    setFocusProxy(m_restore);
    retranslate();
}

// Needs the labels and buttons to exist, since their pointers have no initial value; that is why
// the constructor calls it last.
void RecoveryDialog::retranslate()
{
    m_title->setText(tr_("recoverTitle"));
    m_text->setText(tr_("recoverDescription"));
    m_discard->setText(tr_("discard"));
    m_restore->setText(tr_("restore"));
}

void RecoveryDialog::changeEvent(QEvent *event)
{
    // The stored language is applied once the home screen is ready, which
    // may come after this dialog.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets the event, whatever its type, so its own handling of style or font
    // changes goes on.
    QFrame::changeEvent(event);
}
