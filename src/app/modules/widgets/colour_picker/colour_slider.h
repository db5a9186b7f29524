#pragma once
// A horizontal colour slider drawn by hand: the hue circle, or the alpha of
// one colour over a checkerboard. The thumb is white, never tinted. A press
// anywhere on the track jumps there and drags; arrows step by 1 (10 with
// Shift), Page Up/Down by a tenth of the range, Home/End to the ends, and the
// wheel steps too.
#include "app/common/accessible_widgets.h"
#include "app/modules/widgets/colour_picker/pointer_drag_widget.h"

#include <QColor>

// A reader hears it as a slider with its value (degrees of hue, percent of
// opacity) and may set it.
class ColourSlider : public PointerDragWidget, public AccessibleValue {
    Q_OBJECT
public:
    enum class Kind { Hue, Alpha };

    ColourSlider(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    // Sets the value (clamped to 0..maximum) without a signal.
    void setValue(int value);
    // The colour whose alpha the alpha slider shows (its own alpha ignored).
    void setColour(const QColor &colour);

    // Where a value sits on the track, in widget coordinates.
    QPointF positionOf(int value) const;

    // The grey and white squares shown behind see-through colours.
    static QBrush checkerBrush();

    QSize sizeHint() const override;

    QString accessibleValueText() const override;
    std::optional<Range> accessibleRange() const override;
    void setAccessibleValue(double value) override;

signals:
    // The user moved the slider.
    void valueEdited(int value);

protected:
    void dragTo(const QPointF &position) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRectF trackRect() const;
    void edit(int value);

    Kind m_kind;
    int m_maximum;
    int m_value = 0;
    QColor m_colour = Qt::black;
    int m_wheelRemainder = 0;
};
