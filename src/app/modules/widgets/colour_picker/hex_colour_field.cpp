/*
 * Shows a colour as hex text and turns typed text back into a colour on Return or Enter.
 * eventFilter() watches the line edit: Enter runs apply(), which either emits colourEntered or
 * enters the refused state, and losing the focus puts m_shown back. Only setColour() changes
 * m_shown, so the receiver of colourEntered has to call it with the accepted colour, or leaving
 * the field brings the earlier text back.
 */
#include "app/modules/widgets/colour_picker/hex_colour_field.h"

#include "config/theme/app_theme.h"
#include "framework/translation_service.h"

#include <QAccessible>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
// Wide enough for "#RRGGBB" and a little more while typing.
constexpr int kEditWidth = 96;
// More than the seven characters of "#RRGGBB", so that text pasted with a few spaces around it is
// not cut off.
constexpr int kMaxLength = 16;

// One frame whatever the state, so the field keeps its size: thin in the
// outline colour, or thick in the error colour when refused.
QString frameSheet(bool refused)
{
    // Border and padding add up alike in both states: 2 + 2 = 1 + 3 pixels above and below, 2 + 4
    // = 1 + 5 at the sides.
    const ThemeData &theme = AppTheme::current();
    return refused
               ? QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 4px; padding: 2px 4px; }")
                     .arg(theme.error.name())
               : QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 3px 5px; }")
                     .arg(theme.outline.name());
}
} // namespace

HexColourField::HexColourField(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("hexEdit"));
    m_edit->setFixedWidth(kEditWidth);
    m_edit->setMaxLength(kMaxLength);
    m_edit->setPlaceholderText(QStringLiteral("#RRGGBB"));
    m_edit->setStyleSheet(frameSheet(false));
    // Key presses and focus changes go to the line edit, not to this widget, so they are caught
    // with a filter.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("hexMessage"));
    m_message->setWordWrap(true);
    QFont small = m_message->font();
    small.setPixelSize(12);
    m_message->setFont(small);
    m_message->hide();
    row->addWidget(m_message, 1);
    // The message's room is kept while hidden: a refusal moves nothing.
    QSizePolicy keep = m_message->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_message->setSizePolicy(keep);

    // textEdited comes only from the user's typing, not from setText(), so rewriting the text in
    // code does not pass through here.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { setRefused(false); });
    retranslate();
}

std::optional<QRgb> HexColourField::parse(const QString &text)
{
    // Compiled once. The anchors make the whole trimmed text match, and exactly one of the three
    // groups is filled.
    static const QRegularExpression form(
        QStringLiteral("^(?:#([0-9A-Fa-f]{6})|([0-9A-Fa-f]{6})|#([0-9A-Fa-f]{3}))$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    // The groups that did not match are empty, so joining them gives the six digits or nothing.
    // "ff8800" comes from the second group; "#f80" leaves both empty and is doubled below to the
    // same digits.
    QString digits = match.captured(1) + match.captured(2);
    if (digits.isEmpty()) {
        // #RGB: each digit twice.
        for (QChar c : match.captured(3))
            digits += QString(2, c);
    }
    // Sets the alpha byte to opaque: "ff8800" becomes 0xFFFF8800. The pattern has let only hex
    // digits through, so the conversion needs no error check.
    return 0xFF000000u | digits.toUInt(nullptr, 16);
}

void HexColourField::setColour(const QColor &colour)
{
    // HexRgb leaves the opacity out, so a see-through colour shows the same text as its opaque
    // one.
    m_shown = colour.name(QColor::HexRgb).toUpper();
    m_edit->setText(m_shown);
    setRefused(false);
}

void HexColourField::apply()
{
    const std::optional<QRgb> rgb = parse(m_edit->text());
    if (!rgb) {
        // The typed text stays as it is, so the user can correct it.
        setRefused(true);
        return;
    }
    const QColor colour = QColor::fromRgb(*rgb);
    // Written the one way, whatever was typed.
    m_edit->setText(colour.name(QColor::HexRgb).toUpper());
    setRefused(false);
    emit colourEntered(colour);
}

void HexColourField::setRefused(bool refused)
{
    // Pressing Enter again on refused text ends here, so the alert is sent once per refusal and
    // the style sheet is not set again.
    if (refused == m_refused)
        return;
    m_refused = refused;
    m_edit->setStyleSheet(frameSheet(refused));
    m_message->setVisible(refused);
    m_edit->setAccessibleDescription(refused ? m_message->text() : QString());
    if (refused) {
        // Sent after the description is set, so a reader that reacts to the alert finds the
        // message there.
        QAccessibleEvent told(m_edit, QAccessible::Alert);
        QAccessible::updateAccessibility(&told);
    }
}

bool HexColourField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                apply();
                return true; // the field's: no button of the dialog
            }
        } else if (event->type() == QEvent::FocusOut && m_edit->text() != m_shown) {
            // Not entered: the field goes back to the colour there is (not
            // when only a menu or another window took the keyboard).
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                return QWidget::eventFilter(watched, event);
            // setText() does not trigger textEdited, so the refusal has to be dropped explicitly.
            m_edit->setText(m_shown);
            setRefused(false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HexColourField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void HexColourField::retranslate()
{
    m_edit->setAccessibleName(tr_("hexColor"));
    m_message->setText(tr_("hexInvalid"));
    QPalette warning = m_message->palette();
    warning.setColor(QPalette::WindowText, AppTheme::current().error);
    m_message->setPalette(warning);
    // The description is a copy of the message, so a refusal that is showing needs it renewed in
    // the new language.
    if (m_refused)
        m_edit->setAccessibleDescription(m_message->text());
}
