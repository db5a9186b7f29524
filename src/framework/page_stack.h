#pragma once
// Internal to the framework: the stack of pages beneath the dialog layers.
// Its own class, so that a screen reader is told when a dialog covers it
// (FrameAccessibility).
#include <QStackedWidget>

class PageStack : public QStackedWidget {
    Q_OBJECT
public:
    using QStackedWidget::QStackedWidget;
};
