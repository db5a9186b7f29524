/*
 * Shows the settings of the current tool in one strip: brushes, stroke width and the inside-lines
 * toggle for drawing, the width alone for other stroke modes, gap closing for filling. Data runs
 * in a circle. A click or slider move only emits a signal, and nothing here writes to the
 * controller. When the controller's settings change, its valueChanged leads to refresh(), which
 * sets every control from them. Signals are blocked while refresh() moves a slider, so showing a
 * value is not taken for a user's choice.
 */
#include "app/modules/widgets/paint/stroke_width_panel.h"

#include "app/common/accessible_widgets.h"
#include "app/common/ui_kit.h"
#include "app/modules/widgets/paint/paint_shortcuts.h"
#include "app/modules/widgets/paint/paint_tool_button.h"
#include "app/modules/widgets/paint/stroke_width_slider.h"
#include "framework/notice_service.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

namespace {

// Translation keys and object names of the brush buttons. The index is cast to FreeStyleBrush, so
// the order here must be that of the enum, and the loop in the constructor must count as many.
const char *const brushKeys[] = {"brushPen", "brushMarker", "brushCrayon", "brushPencil"};
// One height in every mode: the page's fit keeps clear of it.
constexpr int kPanelHeight = 56;

// A short sample stroke of the brush, drawn rather than shipped as a file.
QIcon brushIcon(FreeStyleBrush brush, const QColor &ink)
{
    // Drawn at 48 px and scaled down to the button's icon size.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path(QPointF(8, 34));
    path.cubicTo(QPointF(18, 8), QPointF(30, 44), QPointF(40, 14));
    QColor colour = ink;
    QPen pen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The pen already holds a copy of the colour, so a case that changes the alpha has to build a
    // new pen. The plain pen brush keeps the one made above.
    switch (brush) {
    case FreeStyleBrush::pen:
        break;
    case FreeStyleBrush::marker:
        // Half transparent, wide and flat-ended, where the other brushes have round ends.
        colour.setAlphaF(0.5f);
        pen = QPen(colour, 11, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        break;
    case FreeStyleBrush::crayon:
        // The dense pattern leaves holes in the stroke, which gives the grain.
        pen = QPen(QBrush(colour, Qt::Dense3Pattern), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        break;
    case FreeStyleBrush::pencil:
        colour.setAlphaF(0.7f);
        pen = QPen(QBrush(colour, Qt::Dense2Pattern), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        break;
    }
    p.setPen(pen);
    p.drawPath(path);
    return QIcon(pixmap);
}

// A shape's outline with a scribble held inside it.
QIcon insideLinesIcon()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    inside.addEllipse(QRectF(6, 6, 36, 36));
    // The scribble runs past the circle at both ends and the clip cuts it at the edge.
    p.setClipPath(inside);
    p.setPen(QPen(UiKit::colours().darkFill, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 40), QPointF(40, 4));
    // Without this the clip would also cut the outer half of the 3 px outline.
    p.setClipping(false);
    p.setPen(QPen(Qt::black, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6, 6, 36, 36));
    return QIcon(pixmap);
}

} // namespace

StrokeWidthPanel::StrokeWidthPanel(PainterController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setFixedHeight(kPanelHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(15, 4, 15, 4);
    // The brushes: a choice of one.
    m_brushes = new AccessibleGroup(this);
    m_brushes->setObjectName(QStringLiteral("brushes"));
    for (int i = 0; i < 4; ++i) {
        auto *button = new PaintToolButton(PaintToolButton::Kind::Choice, m_brushes);
        button->setIconSize(QSize(28, 28));
        button->setIcon(brushIcon(FreeStyleBrush(i), UiKit::colours().darkFill));
        button->setObjectName(QString::fromLatin1(brushKeys[i]));
        // The click does not check the button, since PaintToolButton leaves its state alone. The
        // mark moves when refresh() finds the new brush in the controller.
        connect(button, &QToolButton::clicked, this, [this, i] { emit brushChosen(FreeStyleBrush(i)); });
        m_brushes->layout()->addWidget(button);
        m_brushButtons.append(button);
    }
    row->addWidget(m_brushes);
    m_title = new QLabel(tr_("strokeWidth"), this);
    row->addWidget(m_title, 1);
    // Moving the slider snaps to the 19 even widths from 2 to 40.
    m_slider = new StrokeWidthSlider(this);
    m_slider->setObjectName(QStringLiteral("strokeWidthSlider"));
    const QString dark = UiKit::colours().darkFill.name();
    const QString sliderStyle =
        QStringLiteral(
            "QSlider::groove:horizontal { height: 4px; background: #D4D4D8; border-radius: 2px; }"
            "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
            "QSlider::handle:horizontal { background: %1; width: 18px; margin: -7px 0; border-radius: 9px; }")
            .arg(dark);
    m_slider->setStyleSheet(sliderStyle);
    // Both sliders have stretch 3 and the title 1. refresh() shows one slider at a time, so
    // switching between width and gap leaves the proportions alone.
    row->addWidget(m_slider, 3);
    m_gapSlider = new QSlider(Qt::Horizontal, this);
    m_gapSlider->setObjectName(QStringLiteral("gapClosingSlider"));
    m_gapSlider->setRange(0, FreeStyleSettings::kMaxGapClosing);
    m_gapSlider->setPageStep(5);
    m_gapSlider->setStyleSheet(sliderStyle);
    row->addWidget(m_gapSlider, 3);
    m_label = new QLabel(this);
    m_label->setMinimumWidth(44);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 10px; padding: 2px 6px; }")
            .arg(dark));
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    m_insideLines = new PaintToolButton(PaintToolButton::Kind::Toggle, this);
    m_insideLines->setObjectName(QStringLiteral("insideLinesButton"));
    m_insideLines->setIcon(insideLinesIcon());
    row->addWidget(m_insideLines);
    // It shows the controller's state: a click asks for the other one.
    connect(m_insideLines, &QToolButton::clicked, this,
            [this] { emit insideLinesChosen(!m_controller->insideLines()); });
    // Halving, rounding and doubling gives the nearest even width: 7.3 becomes 3.65, then 4, then
    // 8. The clamp lifts a result of 0 to 2. The handle itself settles on the even width when
    // refresh() runs with the controller's new setting.
    connect(m_slider, &QSlider::valueChanged, this,
            [this] { emit widthChosen(std::clamp(qRound(m_slider->strokeWidth() / 2.0) * 2.0, 2.0, 40.0)); });
    connect(m_gapSlider, &QSlider::valueChanged, this, &StrokeWidthPanel::gapClosingChosen);
    // Every stroke point changes the value; the panel follows its settings.
    connect(controller, &PainterController::valueChanged, this, [this] {
        if (m_controller->settings() != m_shownSettings)
            refresh();
    });
    // The tools stay in sight while a notice shows.
    NoticeService::keepClearOf(this);
    // Gives the controls their first state, texts and visibility, so it must follow the creation
    // of all of them.
    refresh();
}

// Sets everything from the controller and can be called at any time. Mode none hides the panel,
// yet the controls are still updated. A new control needs its text, state and visibility set here,
// ahead of the early return for filling.
void StrokeWidthPanel::refresh()
{
    // Remembered so that the valueChanged handler can skip changes that leave the settings as they
    // are, such as new stroke points.
    m_shownSettings = m_controller->settings();
    const FreeStyleMode mode = m_controller->freeStyleMode();
    setVisible(mode != FreeStyleMode::none);
    const bool filling = mode == FreeStyleMode::fill;
    m_title->setText(tr_(filling ? "gapClosing" : "strokeWidth"));
    m_slider->setVisible(!filling);
    const bool drawing = mode == FreeStyleMode::draw;
    const FreeStyleBrush brush = m_controller->freeStyleBrush();
    m_brushes->setVisible(drawing);
    m_brushes->setAccessibleName(tr_("brushGroup"));
    for (const auto &group : std::as_const(m_addedGroups))
        group.first->setAccessibleName(tr_(group.second));
    for (int i = 0; i < m_brushButtons.size(); ++i) {
        // Compares every button with the one current brush, so at most one is checked; no button
        // group enforces this.
        m_brushButtons[i]->setChecked(FreeStyleBrush(i) == brush);
        m_brushButtons[i]->setToolTip(tr_(brushKeys[i]));
        m_brushButtons[i]->setAccessibleName(tr_(brushKeys[i]));
    }
    m_insideLines->setVisible(mode == FreeStyleMode::draw);
    m_insideLines->setAccessibleName(tr_("insideLines"));
    m_insideLines->setToolTip(PaintShortcuts::toolTip(PaintCommand::insideLines, tr_("insideLines")));
    m_insideLines->setChecked(m_controller->insideLines());
    m_slider->setAccessibleName(tr_("strokeWidth"));
    m_gapSlider->setAccessibleName(tr_("gapClosing"));
    m_gapSlider->setVisible(filling);
    if (filling) {
        const int gap = m_controller->fillGapClosing();
        // Without the blocker, setValue() would emit gapClosingChosen for a value that came from
        // the controller.
        const QSignalBlocker block(m_gapSlider);
        m_gapSlider->setValue(gap);
        m_label->setText(QString::number(gap));
        // The label is shared by both sliders, so the width code below must not run and overwrite
        // the gap.
        return;
    }
    const double width = m_controller->freeStyleStrokeWidth();
    const QSignalBlocker block(m_slider);
    // The slider holds whole steps, kPerPixel to a pixel, so the width is scaled and rounded. The
    // label shows the controller's own width with one decimal: 8 reads "8.0".
    m_slider->setValue(qRound(width * StrokeWidthSlider::kPerPixel));
    m_label->setText(QString::number(width, 'f', 1));
}

void StrokeWidthPanel::paintEvent(QPaintEvent *)
{
    // White at 54 % with rounded top corners.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    // Goes up the left side, over the top and down the right. Each curve uses the corner point as
    // its control point and starts and ends 24 px away from it, while the bottom corners stay
    // square.
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + 24);
    path.quadTo(r.topLeft(), QPointF(r.left() + 24, r.top()));
    path.lineTo(r.right() - 24, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + 24));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    p.fillPath(path, QColor(255, 255, 255, 0x8A));
    p.setPen(QColor(0, 0, 0, 0x1F));
    // The half pixel centres the 1 px line on the top pixel row, so it is not smeared over two. It
    // spans only the straight part between the curves: from 24 to 376 on a panel 400 px wide.
    p.drawLine(QPointF(r.left() + 24, r.top() + 0.5), QPointF(r.right() - 24, r.top() + 0.5));
}

void StrokeWidthPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

QSlider *StrokeWidthPanel::slider() const
{
    return m_slider;
}

// Works from the layout as it is at each call, and groups put in by addGroup() are part of it.
QList<QWidget *> StrokeWidthPanel::controls() const
{
    return AccessibleGroup::tabStops(layout());
}

// Appends a group at the end of the row and returns it for the caller to fill; the panel owns it.
// The name key is kept with the group so that refresh() can name it again after a language change.
// refresh() does not show or hide these groups by mode, so that is left to the caller.
AccessibleGroup *StrokeWidthPanel::addGroup(const char *nameKey, const QString &objectName)
{
    auto *group = new AccessibleGroup(this);
    group->setObjectName(objectName);
    group->setAccessibleName(tr_(nameKey));
    m_addedGroups.append({group, nameKey});
    layout()->addWidget(group);
    return group;
}
