/*
 * Builds a row of four zoom buttons around a percentage label and keeps it in step with the
 * painter. Clicks go straight to the painter's slots and change nothing here; the label and the
 * enabled states are updated when viewChanged comes back and runs refresh. A language change runs
 * retranslate, which renames everything and ends in refresh too.
 */
#include "app/modules/widgets/paint/zoom_controls.h"

#include "app/common/icons.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "app/modules/widgets/paint/paint_tool_button.h"
#include "framework/translation_service.h"
#include "painter/views/widgets/quillo_painter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

ZoomControls::ZoomControls(QuilloPainter *painter, QWidget *parent)
    : AccessibleGroup(parent), m_painter(painter)
{
    setObjectName(QStringLiteral("zoomControls"));
    const QColor ink = UiKit::colours().ink;
    // Each call appends to the layout, so the order of the calls below is the order on screen.
    auto button = [this](const QIcon &icon, const QString &name) {
        auto *b = new PaintToolButton(PaintToolButton::Kind::Action, this);
        b->setObjectName(name);
        b->setIcon(icon);
        layout()->addWidget(b);
        return b;
    };
    m_out = button(Icons::zoomOut(ink), QStringLiteral("zoomOut"));
    m_level = new QLabel(this);
    m_level->setObjectName(QStringLiteral("zoomLevel"));
    m_level->setAlignment(Qt::AlignCenter);
    // Wide enough for "800 %", so the buttons do not shift.
    m_level->setMinimumWidth(m_level->fontMetrics().horizontalAdvance(QStringLiteral("8888 %")));
    layout()->addWidget(m_level);
    m_in = button(Icons::zoomIn(ink), QStringLiteral("zoomIn"));
    m_fit = button(Icons::fitPage(ink), QStringLiteral("zoomFit"));
    m_actual = button(Icons::actualSize(ink), QStringLiteral("zoomActual"));
    connect(m_out, &QToolButton::clicked, painter, &QuilloPainter::zoomOut);
    connect(m_in, &QToolButton::clicked, painter, &QuilloPainter::zoomIn);
    connect(m_fit, &QToolButton::clicked, painter, &QuilloPainter::fitToWindow);
    connect(m_actual, &QToolButton::clicked, painter, &QuilloPainter::showActualSize);
    connect(painter, &QuilloPainter::viewChanged, this, &ZoomControls::refresh);
    // Comes last because it uses all four buttons and, through refresh, the label.
    retranslate();
}

QList<QWidget *> ZoomControls::controls() const
{
    return {m_out, m_in, m_fit, m_actual};
}

void ZoomControls::refresh()
{
    // A shown scale of 0.456 reads "46 %".
    const QString level = QStringLiteral("%1 %").arg(qRound(m_painter->shownScale() * 100));
    m_level->setText(level);
    m_level->setAccessibleName(tr_("zoomLevel").arg(level));
    // Tests the zoom relative to the fit, not the percentage shown: a page fitted at 46 % has zoom
    // 1.0. The small margin keeps a rounding remainder such as 1.0000000001 from counting as
    // zoomed in.
    const bool zoomed = m_painter->zoom() > 1.0 + 1e-9;
    m_out->setEnabled(zoomed);
    m_fit->setEnabled(zoomed);
}

void ZoomControls::retranslate()
{
    setAccessibleName(tr_("zoomGroup"));
    const struct {
        QToolButton *button;
        PaintCommand command;
        const char *key;
    } names[] = {{m_out, PaintCommand::zoomOut, "zoomOut"},
                 {m_in, PaintCommand::zoomIn, "zoomIn"},
                 {m_fit, PaintCommand::zoomFit, "zoomFit"},
                 {m_actual, PaintCommand::zoomActual, "zoomActual"}};
    for (const auto &n : names) {
        n.button->setAccessibleName(tr_(n.key));
        n.button->setToolTip(PaintShortcuts::toolTip(n.command, tr_(n.key)));
    }
    // The level's accessible name is translated text as well, so it is rebuilt here.
    refresh();
}

void ZoomControls::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    AccessibleGroup::changeEvent(event);
}
