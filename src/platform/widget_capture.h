#pragma once
// Captures a widget and everything inside it as a PNG picture.
//
// capture() waits 10 ms (so a pending repaint lands), renders the subtree on
// the UI thread into an image of the widget's size times `devicePixelRatio`,
// then encodes the PNG off the UI thread. Where no child paints, the picture
// is transparent. The result is empty when the widget is gone or has no size.
// A widget that is hidden behind another screen is still rendered.
#include <QByteArray>
#include <QFuture>
#include <QImage>

class QWidget;

class WidgetCapture {
public:
    static QFuture<QByteArray> capture(QWidget *widget, qreal devicePixelRatio, int delayMs = 10);
    // The render step alone (UI thread only); a null image when there is nothing to render.
    static QImage render(QWidget *widget, qreal devicePixelRatio);
    // PngFile::encode() on a worker; the image is released there. Empty bytes for
    // a null image.
    static QFuture<QByteArray> encodeLater(QImage image);
};
