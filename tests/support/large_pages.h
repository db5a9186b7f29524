#pragma once
// The pictures people really bring, made in the tests: a page scanned at
// 600 dpi, a phone photo of 48 megapixels, a PNG at the page limit, and
// small files that lie about their size. The large ones are written once
// per test process into a temporary folder (making them takes a second or
// two) and found there again.
#include <QByteArray>
#include <QSize>
#include <QString>

namespace LargePages {
// An A4 page scanned at 600 dpi (4960 x 7016): circles in dark lines on
// tinted paper, lit unevenly, as a JPEG.
QString a4Scan600Dpi();
inline const QSize a4Scan600DpiSize{4960, 7016};
// A 48-megapixel phone photo of a page (8064 x 6048), as a JPEG.
QString photo48Mp();
inline const QSize photo48MpSize{8064, 6048};
// An 8192 x 8192 PNG of black lines on white, eight bits a channel.
QString png8192();
inline const QSize png8192Size{8192, 8192};

// A JPEG of a few hundred bytes whose frame header claims `claimed`.
QByteArray jpegClaiming(QSize claimed);
// The JPEG file of line art of `size`, quality 85.
QByteArray lineArtJpeg(QSize size);
} // namespace LargePages
