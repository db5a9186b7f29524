#pragma once
// Pictures that lie or cost: PNG files whose header claims a huge size but
// whose bytes stay small, made without ever holding the pixels (the deflate
// stream is written by hand), and other files a hostile store may hold.
#include <QByteArray>
#include <QSize>

namespace TestSupport {
// A PNG of `size` whose every pixel is transparent. Paletted at one bit per
// pixel, or RGBA at eight bits per channel (`rgba`); either way the file is
// about a thousandth of the pixel data, and making it holds no more.
QByteArray emptyPng(QSize size, bool rgba = false);
// An SVG document that declares `size` and draws a line across it.
QByteArray largeSvg(QSize size);
} // namespace TestSupport
