/*
 * Builds the bar's row of icon buttons and the overflow menu, and turns each click or menu choice
 * into a signal of the bar; it carries out no command itself. The constructor creates the controls
 * without texts, and retranslate() fills in names, tool tips and menu texts, at the end of
 * construction and again on each language change. The keys in those texts come from
 * PaintShortcuts.
 */
#include "app/modules/widgets/paint/paint_top_bar.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "app/modules/widgets/paint/paint_tool_button.h"
#include "framework/translation_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <optional>

PaintTopBar::PaintTopBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(56);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 24, 0);
    m_row->setSpacing(0);
    const QColor ink = UiKit::colours().ink;
    // The icon is coloured here, but the button has no name until retranslate() runs, so a new
    // button also needs a row in the table there.
    auto button = [this](const QIcon &icon) {
        auto *b = new PaintToolButton(PaintToolButton::Kind::Action, this);
        b->setIcon(icon);
        return b;
    };
    m_back = button(Icons::arrowBack(ink));
    connect(m_back, &QToolButton::clicked, this, &PaintTopBar::backRequested);
    m_row->addWidget(m_back);
    m_row->addStretch(1);
    // (the centre goes here)
    m_row->addStretch(1);
    m_image = button(Icons::image(ink));
    connect(m_image, &QToolButton::clicked, this, &PaintTopBar::renderRequested);
    m_row->addWidget(m_image);
    m_row->addSpacing(12);
    m_save = button(Icons::saveAs(ink));
    connect(m_save, &QToolButton::clicked, this, &PaintTopBar::saveRequested);
    m_row->addWidget(m_save);
    m_row->addSpacing(12);
    m_printButton = button(Icons::print(ink));
    m_printButton->setObjectName(QStringLiteral("printButton"));
    connect(m_printButton, &QToolButton::clicked, this, &PaintTopBar::printRequested);
    m_row->addWidget(m_printButton);
    m_row->addSpacing(12);
    m_more = button(Icons::moreVert(ink));
    m_more->setObjectName(QStringLiteral("moreButton"));
    // A press opens the menu at once; the button needs no clicked connection.
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_more);
    // Emits the same signal as the print button, so the screen handles printing in one place.
    m_print = menu->addAction(QString(), this, &PaintTopBar::printRequested);
    m_export = menu->addAction(QString(), this, &PaintTopBar::exportRequested);
    m_shortcuts = menu->addAction(QString(), this, &PaintTopBar::shortcutsRequested);
    m_more->setMenu(menu);
    m_row->addWidget(m_more);
    // Has to come last: it uses every button and action pointer set above.
    retranslate();
}

// Index 2 counts the back button as 0 and the first stretch as 1, so an item added ahead of them
// in the constructor shifts it. The bar takes ownership of the controls. A second call would not
// remove the first widget but put the new one before it.
void PaintTopBar::setCentre(QWidget *controls)
{
    controls->setParent(this);
    // Between the two stretches.
    m_row->insertWidget(2, controls);
}

void PaintTopBar::retranslate()
{
    const struct {
        QToolButton *button;
        const char *key;
        std::optional<PaintCommand> command; // whose keys the tool tip names
    } names[] = {{m_back, "back", std::nullopt},
                 {m_image, "downloadImg", std::nullopt},
                 {m_save, "save", PaintCommand::save},
                 {m_printButton, "print", PaintCommand::print},
                 {m_more, "moreOptions", std::nullopt}};
    // The accessible name stays the plain word; only the tool tip adds the keys, as in "Save
    // (Ctrl+S)" for an English text.
    for (const auto &n : names) {
        n.button->setAccessibleName(tr_(n.key));
        n.button->setToolTip(n.command ? PaintShortcuts::toolTip(*n.command, tr_(n.key)) : tr_(n.key));
    }
    // QMenu draws what follows the tab in its shortcut column. It is text only: the actions get no
    // shortcut of their own, which would compete with the ones PaintShortcuts installs.
    auto menuText = [](const char *key, PaintCommand command) {
        return tr_(key) + QLatin1Char('\t') + PaintShortcuts::keysOf(command);
    };
    m_print->setText(menuText("print", PaintCommand::print));
    m_export->setText(menuText("saveAs", PaintCommand::saveAs));
    m_shortcuts->setText(menuText("shortcutsTitle", PaintCommand::shortcuts));
}

void PaintTopBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
