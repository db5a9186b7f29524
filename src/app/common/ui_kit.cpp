/*
 * Creates ready-styled widgets from the current theme and the values passed in. Colours are read
 * when a widget is built and fixed in it, so a later theme change doesn't reach existing widgets
 * through this code. Widgets given a parent are owned by it, as usual in Qt.
 */
#include "app/common/ui_kit.h"

#include <QVBoxLayout>

#include <QFrame>
#include <QLabel>
#include <QPushButton>

const ThemeTokens &UiKit::colours()
{
    return AppTheme::current().tokens;
}

// The chained `arg()` calls fill the lowest remaining marker each time, so their order must follow
// the numbering: fill, radius, hover, pressed. `darker(115)` divides the colour's brightness by
// 1.15, for example 230 to 200.
QPushButton *UiKit::filledButton(const QString &text, const QColor &fill, QWidget *parent, int radius)
{
    auto *b = new QPushButton(text, parent);
    b->setMinimumHeight(40);
    b->setCursor(Qt::PointingHandCursor);
    // Colours with alpha (54 % black) need the #AARRGGBB form.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 14px; border: none;"
                       " border-radius: %2px; padding: 8px 16px; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:pressed { background: %4; }")
            .arg(fill.name(QColor::HexArgb))
            .arg(radius)
            .arg(fill.darker(115).name(QColor::HexArgb), fill.darker(130).name(QColor::HexArgb)));
    return b;
}

QFrame *UiKit::dialogCard(QWidget *parent)
{
    auto *card = new QFrame(parent);
    makeDialogCard(card);
    return card;
}

void UiKit::makeDialogCard(QFrame *card)
{
    // The style sheet finds the card by this name, so renaming the frame afterwards loses the
    // look.
    card->setObjectName(QString::fromLatin1(dialogCardName));
    card->setAutoFillBackground(true);
}

QHBoxLayout *UiKit::questionCard(QFrame *card, const QString &title, const QString &description)
{
    makeDialogCard(card);
    // Installs itself as the card's layout, so `card` must not have one yet.
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(dialogTitle(title, 20, card));
    auto *text = new QLabel(description, card);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The stretch goes in first and takes the spare width; buttons the caller adds later end up at
    // the right edge.
    buttons->addStretch(1);
    // The row was made without a parent; from here `column` owns it.
    column->addLayout(buttons);
    return buttons;
}

QLabel *UiKit::dialogTitle(const QString &text, int pixelSize, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    QFont f = title->font();
    f.setPixelSize(pixelSize);
    f.setBold(true);
    title->setFont(f);
    return title;
}

Spinner *UiKit::spinner(qreal radius, QWidget *parent)
{
    return new Spinner(radius, colours().darkFill, parent);
}
