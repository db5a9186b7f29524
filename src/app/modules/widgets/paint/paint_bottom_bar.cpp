/*
 * Builds the groups of tool buttons and keeps them in step with the controller. Clicks leave as
 * signals and change nothing in the controller here; what the buttons show comes back through
 * refresh(), run when the controller's settings or history change. Names and tooltips are set
 * apart from that by retranslate(), which also runs on a language change. Both walk toolButtons()
 * and kTools side by side by index, so the two lists must keep the same order and length.
 */
#include "app/modules/widgets/paint/paint_bottom_bar.h"

#include "app/common/accessible_widgets.h"
#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "app/modules/widgets/paint/current_colour_swatch.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "app/modules/widgets/paint/paint_tool_button.h"
#include "framework/notice_service.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <optional>

namespace {
// Between two groups: a gap with a thin line in it.
constexpr int kGroupGap = 12;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    // A plain frame line is drawn in the WindowText colour, which is why the faded ink goes into
    // that role below; alpha 0x1F is 31 of 255, about 12 percent.
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 24);
    QPalette pal = line->palette();
    QColor ink = UiKit::colours().ink;
    ink.setAlpha(0x1F);
    pal.setColor(QPalette::WindowText, ink);
    line->setPalette(pal);
    return line;
}

// The tools of the choice, with what each is called and its command.
struct ToolSpec {
    FreeStyleMode mode;
    const char *nameKey;
    PaintCommand command;
};
// Entry i describes button i of toolButtons(). A tool added to one list and not the other would
// shift modes, names and shortcuts, or read past the end of this array.
const ToolSpec kTools[] = {
    {FreeStyleMode::draw, "drawTool", PaintCommand::draw},
    {FreeStyleMode::fill, "fillTool", PaintCommand::fill},
    {FreeStyleMode::erase, "eraseTool", PaintCommand::erase},
    {FreeStyleMode::none, "moveTool", PaintCommand::move},
};
} // namespace

PaintBottomBar::PaintBottomBar(PainterController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 4, 8, 12);
    m_row->setSpacing(0);
    // The groups stand together in the middle.
    m_row->addStretch(1);
    // The second stretch must stay the last item of the row: addGroup() inserts in front of it,
    // and equal stretches on both sides keep the groups centred.
    m_row->addStretch(1);

    const QColor ink = UiKit::colours().ink;
    AccessibleGroup *history = addGroup("historyGroup", QStringLiteral("historyTools"));
    // The bar is the parent only for the moment; addTool() hands the button over to its group.
    m_undo = new PaintToolButton(PaintToolButton::Kind::Action, this);
    m_undo->setIcon(Icons::undo(ink));
    m_redo = new PaintToolButton(PaintToolButton::Kind::Action, this);
    m_redo->setIcon(Icons::redo(ink));
    addTool(history, m_undo);
    addTool(history, m_redo);

    AccessibleGroup *tools = addGroup("toolsGroup", QStringLiteral("paintTools"));
    m_draw = new PaintToolButton(PaintToolButton::Kind::Choice, this);
    m_draw->setIcon(Icons::brush(ink));
    m_fill = new PaintToolButton(PaintToolButton::Kind::Choice, this);
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_fill->setIcon(Icons::bucket(ink));
    m_erase = new PaintToolButton(PaintToolButton::Kind::Choice, this);
    m_erase->setIcon(Icons::eraser(ink));
    m_move = new PaintToolButton(PaintToolButton::Kind::Choice, this);
    m_move->setObjectName(QStringLiteral("moveButton"));
    m_move->setIcon(Icons::hand(ink));
    // toolButtons() reads the four members, so they must all be created before this loop.
    for (QToolButton *b : toolButtons())
        addTool(tools, b);

    AccessibleGroup *colour = addGroup("colorGroup", QStringLiteral("colourTools"));
    m_swatch = new CurrentColourSwatch(this);
    m_swatch->setObjectName(QStringLiteral("currentColour"));
    m_colour = new PaintToolButton(PaintToolButton::Kind::Action, this);
    m_colour->setIcon(QIcon(QStringLiteral(":/assets/images/colour_picker_icon.png")));
    addTool(colour, m_swatch);
    addTool(colour, m_colour);

    connect(m_undo, &QToolButton::clicked, this, &PaintBottomBar::undoRequested);
    connect(m_redo, &QToolButton::clicked, this, &PaintBottomBar::redoRequested);
    connect(m_erase, &QToolButton::clicked, this, &PaintBottomBar::eraseRequested);
    connect(m_draw, &QToolButton::clicked, this, &PaintBottomBar::drawRequested);
    connect(m_fill, &QToolButton::clicked, this, &PaintBottomBar::fillRequested);
    connect(m_move, &QToolButton::clicked, this, &PaintBottomBar::moveRequested);
    connect(m_colour, &QToolButton::clicked, this, &PaintBottomBar::colourRequested);
    connect(m_swatch, &CurrentColourSwatch::clicked, this, &PaintBottomBar::colourRequested);
    // The history signal comes once both queues have settled.
    // Every stroke point changes the value; the tools follow its settings.
    connect(controller, &PainterController::valueChanged, this, [this] {
        // While a stroke only adds points the settings stay the same and the refresh is skipped,
        // which keeps drawing from updating the whole bar at each point.
        if (m_controller->settings() != m_shownSettings)
            refresh();
    });
    connect(controller, &PainterController::historyChanged, this, &PaintBottomBar::refresh);
    // The tools stay in sight while a notice shows.
    NoticeService::keepClearOf(this);
    // retranslate() sets the names and tooltips, refresh() the enabled and checked states and the
    // colour. Neither does the other's work, so both run once here.
    retranslate();
    refresh();
}

AccessibleGroup *PaintBottomBar::addGroup(const char *nameKey, const QString &objectName)
{
    auto *group = new AccessibleGroup(this);
    group->setObjectName(objectName);
    group->setAccessibleName(tr_(nameKey));
    // Before the closing stretch, a divider from the group before.
    const int at = m_row->count() - 1;
    // The first group finds only the two stretches and goes in at 1. For the second, the count is
    // 3 and `at` is 2: gap at 2, divider at 3, gap at 4, group at 5, and the closing stretch moves
    // to 6.
    if (!m_groups.isEmpty()) {
        m_row->insertSpacing(at, kGroupGap);
        m_row->insertWidget(at + 1, divider(this));
        m_row->insertSpacing(at + 2, kGroupGap);
        m_row->insertWidget(at + 3, group);
    } else {
        m_row->insertWidget(at, group);
    }
    // The key is kept as a bare pointer for retranslate(), so it must outlive the bar, as a string
    // literal does.
    m_groups.append({group, nameKey});
    return group;
}

void PaintBottomBar::addTool(AccessibleGroup *group, QWidget *tool)
{
    tool->setParent(group);
    // The cast is unchecked: the group's layout has to be a QHBoxLayout.
    static_cast<QHBoxLayout *>(group->layout())->addWidget(tool, 0, Qt::AlignVCenter);
}

QList<QWidget *> PaintBottomBar::controls() const
{
    return AccessibleGroup::tabStops(m_row);
}

QList<AccessibleGroup *> PaintBottomBar::groups() const
{
    QList<AccessibleGroup *> list;
    for (const auto &g : m_groups)
        list << g.first;
    return list;
}

void PaintBottomBar::refresh()
{
    // Remembered so that the valueChanged handler can tell whether a later value brings other
    // settings.
    m_shownSettings = m_controller->settings();
    const FreeStyleMode mode = m_controller->freeStyleMode();
    m_undo->setEnabled(m_controller->canUndo());
    m_redo->setEnabled(m_controller->canRedo());
    const QList<QToolButton *> buttons = toolButtons();
    // The checked state follows the controller's mode, not the click. Each button is set, so the
    // one for the former mode is cleared in the same pass.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setChecked(kTools[i].mode == mode);
    const QColor colour = m_controller->freeStyleColor();
    m_swatch->setColour(colour);
    // The button's icon is fixed, so the chosen colour reaches a screen reader through this
    // description. It holds translated text, which is why retranslate() builds it again.
    m_colour->setAccessibleDescription(tr_("currentColor") + QStringLiteral(": ") +
                                       ColourSwatch::describe(colour));
}

void PaintBottomBar::retranslate()
{
    // The stored keys are looked up again, which also covers groups added through addGroup() from
    // outside.
    for (const auto &g : std::as_const(m_groups))
        g.first->setAccessibleName(tr_(g.second));
    // Without a command the tooltip is the bare name; with one, PaintShortcuts composes it from
    // the command and the name.
    auto name = [](QToolButton *button, const char *key, std::optional<PaintCommand> command) {
        button->setAccessibleName(tr_(key));
        button->setToolTip(command ? PaintShortcuts::toolTip(*command, tr_(key)) : tr_(key));
    };
    name(m_undo, "undoTool", PaintCommand::undo);
    name(m_redo, "redoTool", PaintCommand::redo);
    const QList<QToolButton *> buttons = toolButtons();
    for (qsizetype i = 0; i < buttons.size(); ++i)
        name(buttons.at(i), kTools[i].nameKey, kTools[i].command);
    name(m_colour, "pickColor", std::nullopt);
    m_swatch->setAccessibleName(tr_("currentColor"));
    // A language change does not run refresh(), so the description is rebuilt here from the
    // controller's current colour.
    m_colour->setAccessibleDescription(tr_("currentColor") + QStringLiteral(": ") +
                                       ColourSwatch::describe(m_controller->freeStyleColor()));
}

void PaintBottomBar::changeEvent(QEvent *event)
{
    // The event still goes on to QWidget afterwards, whatever its type.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
