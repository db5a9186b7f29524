#pragma once
// The picker's square area: saturation from left (0) to right (1), value
// from top (1) to bottom (0), for one hue. Square corners; a ring marks the
// chosen point. Arrow keys move it by 1 % (10 % with Shift).
#include "app/common/accessible_widgets.h"
#include "app/modules/widgets/colour_picker/pointer_drag_widget.h"

// A reader hears it as a colour chooser whose value is its saturation and
// brightness ("Saturation 40%, brightness 80%").
class SaturationValueArea : public PointerDragWidget, public AccessibleValue {
    Q_OBJECT
public:
    explicit SaturationValueArea(QWidget *parent = nullptr);

    double hue() const { return m_hue; }
    double saturation() const { return m_saturation; }
    double value() const { return m_value; }
    // Hue in degrees [0, 360); saturation and value in [0, 1]. No signal.
    void setHue(double hue);
    void setSaturationValue(double saturation, double value);

    // Where a saturation and value are drawn, in widget coordinates.
    QPointF positionOf(double saturation, double value) const;

    QAccessible::Role accessibleRole() const override { return QAccessible::ColorChooser; }
    QString accessibleValueText() const override;

signals:
    // The user moved the point.
    void saturationValueEdited(double saturation, double value);

protected:
    void dragTo(const QPointF &position) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edit(double saturation, double value);

    double m_hue = 0;
    double m_saturation = 0;
    double m_value = 1;
};
