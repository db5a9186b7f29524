/*
 * Holds the text tool's style: black at size 14 by default.
 */
#pragma once
#include <QColor>

struct TextStyle {
    QColor color = Qt::black;
    double fontSize = 14.0;
};

struct TextSettings {
    TextStyle textStyle;
};
