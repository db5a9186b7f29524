#pragma once
// What the coloring session needs of the view that shows a page's picture:
// whether the picture is in place, the picture itself and a word when that
// changes. The page views implement it; no widget class appears here.
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <functional>

class PageView {
public:
    virtual ~PageView() = default;

    // Drawing may start: the picture is in place, failed to read, or is
    // shown over the strokes whenever it comes (a catalog page).
    virtual bool isPageReady() const = 0;
    // The picture as shown; null until it has arrived (or when it failed).
    virtual QImage pagePicture() const = 0;
    // The picture fills the view (stretched) instead of being fitted.
    virtual bool isPageStretched() const { return false; }
    // The page's lines multiply the drawing beneath them.
    virtual void setPageMultiplying(bool multiplying) = 0;
    // `changed` runs, in `context`'s thread, when readiness or the picture
    // changes.
    virtual QMetaObject::Connection onPageChanged(QObject *context, std::function<void()> changed) = 0;
    // The object the view is, for lifetime tracking.
    virtual QObject *pageObject() = 0;
};
