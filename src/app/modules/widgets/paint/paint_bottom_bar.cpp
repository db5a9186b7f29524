/*
 * Turns button clicks into request signals and draws the buttons from the controller's state. A
 * click changes nothing here: the receiver acts on the controller, whose valueChanged or
 * historyChanged signal then leads back to refresh(). The settings last drawn are kept so that
 * value changes which leave them alone cost only a comparison.
 */
#include "app/modules/widgets/paint/paint_bottom_bar.h"
#include "app/common/ui_kit.h"

#include "app/common/icons.h"
#include "app/modules/widgets/paint/paint_style.h"
#include "framework/notice_service.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

PaintBottomBar::PaintBottomBar(PainterController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 12);
    m_undo = PaintStyle::iconButton(this, tr_("undoTool"));
    m_undo->setIcon(Icons::undo(UiKit::colours().ink));
    m_redo = PaintStyle::iconButton(this, tr_("redoTool"));
    m_redo->setIcon(Icons::redo(UiKit::colours().ink));
    m_erase = PaintStyle::iconButton(this, tr_("eraseTool"));
    m_draw = PaintStyle::iconButton(this, tr_("drawTool"));
    m_fill = PaintStyle::iconButton(this, tr_("fillTool"));
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_colour = PaintStyle::iconButton(this, tr_("pickColor"));
    m_colour->setIcon(QIcon(QStringLiteral(":/assets/images/colour_picker_icon.png")));
    connect(m_undo, &QToolButton::clicked, this, &PaintBottomBar::undoRequested);
    connect(m_redo, &QToolButton::clicked, this, &PaintBottomBar::redoRequested);
    connect(m_erase, &QToolButton::clicked, this, &PaintBottomBar::eraseRequested);
    connect(m_draw, &QToolButton::clicked, this, &PaintBottomBar::drawRequested);
    connect(m_fill, &QToolButton::clicked, this, &PaintBottomBar::fillRequested);
    connect(m_colour, &QToolButton::clicked, this, &PaintBottomBar::colourRequested);
    // Equal space around each button.
    for (QToolButton *b : {m_undo, m_redo, m_erase, m_draw, m_fill, m_colour}) {
        // One share of the spare width goes on each side of a button, so neighbours have two
        // shares between them and the row's ends one: of 120 spare pixels, 10 go to each end and
        // 20 into each gap.
        row->addStretch(1);
        row->addWidget(b);
        row->addStretch(1);
    }
    // The history signal comes once both queues have settled.
    // Every stroke point changes the value; the tools follow its settings.
    connect(controller, &PainterController::valueChanged, this, [this] {
        if (m_controller->settings() != m_shownSettings)
            refresh();
    });
    // Undo and redo can become available without a change of settings, which the comparison above
    // would pass over.
    connect(controller, &PainterController::historyChanged, this, &PaintBottomBar::refresh);
    // The tools stay in sight while a notice shows.
    NoticeService::keepClearOf(this);
    // The erase, draw and fill buttons have no icon until this first call.
    refresh();
}

void PaintBottomBar::refresh()
{
    // Stored on every refresh, also one caused by the history, so the next value change is
    // compared with what is really on show.
    m_shownSettings = m_controller->settings();
    const FreeStyleMode mode = m_controller->freeStyleMode();
    m_undo->setEnabled(m_controller->canUndo());
    m_redo->setEnabled(m_controller->canRedo());
    const bool erasing = mode == FreeStyleMode::erase;
    // The eraser takes no paint colour; when active it shows in full ink and grows from 24 to 26
    // pixels.
    m_erase->setIcon(Icons::eraser(erasing ? UiKit::colours().ink : UiKit::colours().inkMuted));
    m_erase->setIconSize(erasing ? QSize(26, 26) : QSize(24, 24));
    m_erase->setChecked(erasing);
    // The active tool wears the current colour.
    const QColor colour = m_controller->freeStyleColor();
    m_draw->setIcon(Icons::brush(mode == FreeStyleMode::draw ? colour : UiKit::colours().inkMuted));
    m_fill->setIcon(Icons::bucket(mode == FreeStyleMode::fill ? colour : UiKit::colours().inkMuted));
    m_fill->setChecked(mode == FreeStyleMode::fill);
}

void PaintBottomBar::changeEvent(QEvent *event)
{
    // Tooltips hold text already translated, so each has to be set again in the new language. A
    // button added to the bar needs its line here too.
    if (event->type() == QEvent::LanguageChange) {
        m_undo->setToolTip(tr_("undoTool"));
        m_redo->setToolTip(tr_("redoTool"));
        m_erase->setToolTip(tr_("eraseTool"));
        m_draw->setToolTip(tr_("drawTool"));
        m_colour->setToolTip(tr_("pickColor"));
        m_fill->setToolTip(tr_("fillTool"));
    }
    QWidget::changeEvent(event);
}
