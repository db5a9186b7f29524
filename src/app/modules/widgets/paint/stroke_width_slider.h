#pragma once
// The stroke width's slider. It counts in hundredths of a pixel (so the
// starting 5.0 sits between two of its steps); a reader hears and sets the
// width itself, from 2 to 40 in steps of 2.
#include "app/common/accessible_widgets.h"

#include <QSlider>

class StrokeWidthSlider : public QSlider, public AccessibleValue {
    Q_OBJECT
public:
    static constexpr int kPerPixel = 100;

    explicit StrokeWidthSlider(QWidget *parent = nullptr);

    double strokeWidth() const { return value() / double(kPerPixel); }

    QString accessibleValueText() const override;
    std::optional<Range> accessibleRange() const override;
    void setAccessibleValue(double width) override;
};
