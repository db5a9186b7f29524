/*
 * Draws test pages with QPainter and then lays light and noise on them pixel by pixel. jpeg()
 * blends paper and ink itself from the coverage strokeMask() gives, while photo() and flatScan()
 * paint the sheet through drawSheet() and hand the picture to lightAndNoise(). sheetLines() uses
 * drawSheet() too, so given a photo's size and transform its lines fall where the photo has them.
 * Each scan or photo takes its random numbers from a single generator in sequence, so adding,
 * dropping or moving a draw changes the texture and noise that come after it.
 */
#include "scanned_page.h"

#include <QBuffer>
#include <QMatrix4x4>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QVector3D>
#include <algorithm>
#include <cmath>

namespace ScannedPage {
// Walks ten corners in steps of 36 degrees, outer and inner radius in turn, starting straight up
// since y grows downwards. With centre (620, 330) and radii 210 and 90, corner 0 is (620, 120) and
// corner 5, half a turn on, is (620, 420).
QPainterPath star(QPointF centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The star's point lies 10 below its centre, well within the inner radius of 90. strokeMask()
// draws these paths for jpeg() as well, so a moved shape moves in both, but its inside point has
// to be moved by hand.
QList<Shape> shapes()
{
    return {{circle(QPointF(230, 260), 160), QPoint(230, 260)},
            {star(QPointF(620, 330), 210, 90), QPoint(620, 340)},
            {circle(QPointF(860, 600), 110), QPoint(860, 600)}};
}

// The one closest to a line is (700, 700): about 189 pixels from the centre of the circle at (860,
// 600), so some 79 outside its rim. A speck moved onto a line would vanish in the ink.
QList<QPoint> specks()
{
    return {{60, 700}, {480, 640}, {980, 80}, {420, 60}, {700, 700}};
}

// The shapes keep their page coordinates whatever `size` is; a smaller picture cuts them off
// rather than shrinking them.
QImage strokeMask(QSize size, qreal width, bool fillInside)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    // A QPen of width 0 is cosmetic and still draws a line one pixel wide, so a width of 0 needs
    // NoPen. Together with `fillInside` that leaves the bare insides.
    p.setPen(width > 0 ? QPen(Qt::black, width) : QPen(Qt::NoPen));
    p.setBrush(fillInside ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    for (const Shape &s : shapes())
        p.drawPath(s.path);
    return mask;
}

QByteArray jpegOf(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

QByteArray pdfOf(const QImage &picture, bool margins)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so sizes in points serve as drawing
    // coordinates below.
    writer.setResolution(72);
    // Without margins two picture pixels make a point: 1024 x 768 pixels give a page of 512 x 384
    // points.
    const QSizeF page =
        margins ? QPageSize(QPageSize::A4).size(QPageSize::Point) : QSizeF(picture.size()) / 2;
    writer.setPageSize(QPageSize(page, QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    // On A4, 595 x 842 points, the picture is about 506 wide and starts about 45 from the left and
    // 51 from the top. Its height follows from its proportions, so a picture taller than about
    // 1.56 times its width would run off the page.
    const qreal width = margins ? page.width() * 0.85 : page.width();
    const QRectF at(margins ? (page.width() - width) / 2 : 0, margins ? page.height() * 0.06 : 0, width,
                    width * picture.height() / picture.width());
    p.drawImage(at, picture);
    // Ending the painter finishes the PDF; `bytes` would lack the end of the file if it were
    // returned before.
    p.end();
    return bytes;
}

QByteArray jpeg(QColor paper, qreal darkCorner)
{
    const QImage ink = strokeMask(size, lineWidth);
    const QColor inkColour(45, 40, 38);
    const QList<QPoint> dust = specks();
    // The fixed seed repeats the same noise at each call, so two calls differ by paper and light
    // alone.
    QRandomGenerator random(7);
    QImage scan(size, QImage::Format_RGB32);
    const qreal diagonal = std::hypot(size.width(), size.height());
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(scan.scanLine(y));
        const auto *cover = reinterpret_cast<const QRgb *>(ink.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The mask is black, so its alpha alone tells how much ink covers the pixel: 0 is bare
            // paper, 1 full ink, and the smoothed line edges lie between. A speck raises it to 1
            // over three pixels in one row.
            qreal a = qAlpha(cover[x]) / 255.0;
            for (const QPoint &s : dust)
                a = std::max(a, (std::abs(x - s.x()) <= 1 && y == s.y()) ? 1.0 : 0.0);
            // Falls evenly with the distance from the top-left corner. With `darkCorner` 0.6 it is
            // 1 there, 0.8 in the middle and about 0.6 at the far corner.
            const qreal light = 1 - (1 - darkCorner) * std::hypot(x, y) / diagonal;
            // Roughly Gaussian, deviation 6.
            qreal noise = -2;
            // Four draws from 0 to 1 have a mean sum of 2, taken off above, and a deviation of
            // 1/sqrt(3). The factor below brings that to 6 and bounds the noise at about 21 either
            // way.
            for (int k = 0; k < 4; ++k)
                noise += random.generateDouble();
            noise *= 6 * std::sqrt(3.0);
            // Mixes paper and ink before the light is applied, so both darken together; half cover
            // of ink 45 on paper 245 gives 145. The noise is added after the light and is the same
            // for the three channels, so it is grey and does not fade in the dark corner.
            auto channel = [&](int p, int i) {
                return std::clamp(int(std::lround((p * (1 - a) + i * a) * light + noise)), 0, 255);
            };
            line[x] = qRgb(channel(paper.red(), inkColour.red()), channel(paper.green(), inkColour.green()),
                           channel(paper.blue(), inkColour.blue()));
        }
    }
    return jpegOf(scan, 60);
}

// The frame's ellipse and the disc's circle are the same curve, so the two regions share one line,
// and moving one means moving the other. The frame's point (170, 640) is about 202 from the disc's
// centre, outside its radius of 110.
QList<Shape> sheetShapes()
{
    QPainterPath frame;
    frame.setFillRule(Qt::OddEvenFill);
    frame.addRect(QRectF(130, 600, 370, 360));
    frame.addEllipse(QPointF(315, 780), 110, 110);
    QPainterPath triangle;
    triangle.moveTo(600, 1060);
    triangle.lineTo(880, 1060);
    triangle.lineTo(740, 640);
    triangle.closeSubpath();
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(300, 1190), 170, 90);
    return {{circle(QPointF(300, 300), 160), QPoint(300, 300)},
            {star(QPointF(690, 330), 190, 80), QPoint(690, 340)},
            {frame, QPoint(170, 640)},
            {circle(QPointF(315, 780), 110), QPoint(315, 780)},
            {triangle, QPoint(740, 920)},
            {ellipse, QPoint(300, 1190)}};
}

QList<QPointF> cornerMarks()
{
    // With a radius of 15 the marks stay clear of the printed frame, whose pen covers 21 to 43
    // units from the sheet's edge.
    constexpr qreal inset = 70;
    const qreal w = sheetSize.width(), h = sheetSize.height();
    return {{inset, inset}, {w - inset, inset}, {w - inset, h - inset}, {inset, h - inset}};
}

namespace {
const QColor kPrintInk(40, 38, 42);

// Draws in sheet units, so the painter's transform must be set first. The marks are stroked as
// well as filled, which makes them half a pen width larger than `cornerMarkRadius`. The ink brush
// is left on the painter.
void drawSheet(QPainter &p, QColor ink, qreal width)
{
    p.setPen(QPen(ink, width));
    p.setBrush(Qt::NoBrush);
    for (const Shape &s : sheetShapes())
        p.drawPath(s.path);
    p.setBrush(ink);
    for (const QPointF &c : cornerMarks())
        p.drawEllipse(c, cornerMarkRadius, cornerMarkRadius);
}

// Roughly Gaussian noise of deviation `sigma` from one 32-bit draw: the sum
// of its four bytes.
inline qreal noiseOf(quint32 bits, qreal sigma)
{
    // Four bytes average 127.5 each, 510 together, and their sum has a deviation of about 147.8.
    // The result can't go beyond about 3.45 times `sigma`.
    const int sum = int(bits & 0xff) + int((bits >> 8) & 0xff) + int((bits >> 16) & 0xff) + int(bits >> 24);
    return (sum - 510) * sigma / 147.8;
}

// The light over the picture (`light(x, y)`, 1 for full light) and noise
// laid on every pixel.
template <typename Light>
void lightAndNoise(QImage &image, QRandomGenerator &random, qreal sigma, Light light)
{
    // Works in place on 32-bit pixels and takes one draw for each, row by row. The light scales
    // the colour before the noise is added, so dark parts are as noisy as bright ones.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const qreal l = light(x, y);
            const qreal n = noiseOf(random.generate(), sigma);
            auto channel = [&](int c) { return std::clamp(int(std::lround(c * l + n)), 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
}

QColor shade(QColor c, qreal factor, int alpha = 255)
{
    // Factors above 1 are in use, hence the upper clamp; red 62 at 1.12 gives 69, the fraction cut
    // off.
    return QColor(std::clamp(int(c.red() * factor), 0, 255), std::clamp(int(c.green() * factor), 0, 255),
                  std::clamp(int(c.blue() * factor), 0, 255), alpha);
}

// Boards along the frame's long side, each of its own tone, with wavy grain,
// a few knots and dark seams between them.
void drawWood(QPainter &p, QSize frame, QColor base, QRandomGenerator &random)
{
    const bool across = frame.width() >= frame.height();
    const qreal length = across ? frame.width() : frame.height();
    const qreal breadth = across ? frame.height() : frame.width();
    // A thousandth of the long side, so the pattern keeps its look at other frame sizes.
    const qreal unit = std::max(frame.width(), frame.height()) / 1000.0;
    p.save();
    // The drawing below runs along x. For an upright frame the turn sends (x, y) to (width - y,
    // x), so the boards run down the frame.
    if (!across) {
        p.translate(frame.width(), 0);
        p.rotate(90);
    }
    const qreal board = breadth / 4.3;
    // Gives five boards, the last showing only 0.3 of its breadth. Each board's fill covers what
    // the grain of the one before spilled over the edge.
    for (int b = 0; b * board < breadth; ++b) {
        const QColor tone = shade(base, 0.88 + 0.24 * random.generateDouble());
        const QRectF plank(0, b * board, length, board);
        p.fillRect(plank, tone);
        for (int g = 0; g < 70; ++g) {
            const qreal y0 = plank.top() + random.generateDouble() * board;
            const qreal amplitude = (2 + random.generateDouble() * 10) * unit;
            const qreal wave = (120 + random.generateDouble() * 400) * unit;
            const qreal phase = random.generateDouble() * 6.28;
            QPainterPath grain;
            for (qreal x = 0; x <= length; x += 8 * unit) {
                const QPointF at(x, y0 + amplitude * std::sin(x / wave + phase) +
                                        amplitude * 0.4 * std::sin(x / (wave * 0.37) + 2 * phase));
                x == 0 ? grain.moveTo(at) : grain.lineTo(at);
            }
            p.setPen(QPen(shade(tone, 0.7 + 0.5 * random.generateDouble(), 110),
                          (0.8 + random.generateDouble() * 3) * unit));
            p.setBrush(Qt::NoBrush);
            p.drawPath(grain);
        }
        for (int k = 0; k < 2; ++k) {
            const QPointF centre(random.generateDouble() * length,
                                 plank.top() + (0.2 + 0.6 * random.generateDouble()) * board);
            for (int ring = 5; ring >= 1; --ring) {
                p.setPen(QPen(shade(tone, 0.6, 140), 1.5 * unit));
                p.setBrush(ring == 1 ? shade(tone, 0.5) : QColor(Qt::transparent));
                p.drawEllipse(centre, ring * 9 * unit, ring * 4 * unit);
            }
        }
        p.setPen(QPen(shade(base, 0.35), 2.5 * unit));
        p.drawLine(QPointF(0, plank.top()), QPointF(length, plank.top()));
    }
    p.restore();
}

// A linen weave: threads across and along, light and dark in turn, with
// thicker slubs and two soft folds.
void drawCloth(QPainter &p, QSize frame, QColor base, QRandomGenerator &random)
{
    const qreal unit = std::max(frame.width(), frame.height()) / 1000.0;
    p.fillRect(QRect(QPoint(), frame), base);
    // Kept at 2 pixels or more, so the threads of a small frame don't merge: a long side of 600
    // would give 1.56.
    const qreal pitch = std::max(2.0, 2.6 * unit);
    p.setBrush(Qt::NoBrush);
    for (qreal y = 0; y < frame.height(); y += pitch) {
        p.setPen(QPen(shade(base, 0.8 + 0.4 * random.generateDouble(), 150), pitch * 0.5));
        p.drawLine(QPointF(0, y), QPointF(frame.width(), y));
    }
    for (qreal x = 0; x < frame.width(); x += pitch) {
        p.setPen(QPen(shade(base, 0.8 + 0.4 * random.generateDouble(), 120), pitch * 0.5));
        p.drawLine(QPointF(x, 0), QPointF(x, frame.height()));
    }
    for (int s = 0; s < 400; ++s) {
        const QPointF at(random.generateDouble() * frame.width(), random.generateDouble() * frame.height());
        p.setPen(QPen(shade(base, 0.7 + 0.6 * random.generateDouble(), 160), pitch * 0.9));
        p.drawLine(at, at + QPointF((10 + 30 * random.generateDouble()) * unit, 0));
    }
    for (int f = 0; f < 2; ++f) {
        const qreal x = (0.25 + 0.5 * f) * frame.width();
        // Beyond its end points the gradient stays transparent, so filling the whole frame darkens
        // just a band 120 units wide, slightly tilted and at most 60/255 black.
        QLinearGradient fold(QPointF(x - 60 * unit, 0), QPointF(x + 60 * unit, frame.height() * 0.1));
        fold.setColorAt(0, QColor(0, 0, 0, 0));
        fold.setColorAt(0.5, QColor(0, 0, 0, 60));
        fold.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(QPoint(), frame), fold);
    }
}

// The sheet's corners seen by a camera of focal length 0.9 of the frame's
// long side, looking at its middle.
QPolygonF projectedSheet(QSize frame, const Camera &camera)
{
    const qreal w = frame.width(), h = frame.height();
    const qreal focal = 0.9 * std::max(w, h);
    const qreal aspect = sheetSize.height() / sheetSize.width();
    // The sheet is 1 wide and `aspect` high here. At this distance, facing the camera, its height
    // projects to focal * aspect / distance = fill * h. A frame 1500 high with `fill` 0.8 gives
    // 1.59 and a sheet 1200 pixels high. `fill` must be above 0.
    const qreal distance = focal * aspect / (camera.fill * h);
    QMatrix4x4 pose;
    // The projection undoes distance / focal, leaving a shift of the centre by `shift` times the
    // frame in pixels.
    pose.translate(float(camera.shift.x() * w * distance / focal),
                   float(camera.shift.y() * h * distance / focal), float(distance));
    // QMatrix4x4 multiplies on the right, so a point is rolled first, then pitched, then turned by
    // yaw and moved last. Reordering these calls changes the pose.
    pose.rotate(float(camera.yaw), 0, 1, 0);
    pose.rotate(float(camera.pitch), 1, 0, 0);
    pose.rotate(float(camera.roll), 0, 0, 1);
    QPolygonF corners;
    // Top-left, top-right, bottom-right, bottom-left: photo() pairs them by position with the
    // sheet's own corners.
    for (const QPointF &c :
         {QPointF(-0.5, -0.5), QPointF(0.5, -0.5), QPointF(0.5, 0.5), QPointF(-0.5, 0.5)}) {
        const QVector3D at = pose.map(QVector3D(float(c.x()), float(c.y() * aspect), 0));
        corners << QPointF(w / 2 + focal * at.x() / at.z(), h / 2 + focal * at.y() / at.z());
    }
    return corners;
}
} // namespace

QImage sheetLines(QSize size, const QTransform &sheetToPage, qreal width)
{
    QImage lines(size, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    QPainter p(&lines);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(sheetToPage);
    drawSheet(p, Qt::black, width);
    return lines;
}

Photo photo(QSize frame, Surround surround, const Camera &camera, quint32 seed, bool printedFrame)
{
    QRandomGenerator random(seed);
    QImage image(frame, QImage::Format_RGB32);
    const qreal unit = std::max(frame.width(), frame.height()) / 1000.0;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (surround) {
    case Surround::DarkWood:
        drawWood(p, frame, QColor(62, 42, 30), random);
        break;
    case Surround::MidBrownWood:
        drawWood(p, frame, QColor(156, 108, 70), random);
        break;
    case Surround::Cloth:
        drawCloth(p, frame, QColor(122, 114, 102), random);
        break;
    }
    const QPolygonF corners = projectedSheet(frame, camera);
    // The sheet's soft shadow on the table, falling down and right.
    p.setPen(Qt::NoPen);
    // Six faint copies, the farthest first, overlap most near the sheet, where together they take
    // away about 42% of the light. They must be painted before the sheet, which covers their inner
    // part.
    for (int i = 6; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 22));
        p.drawPolygon(corners.translated(i * 1.5 * unit, i * 2.0 * unit));
    }
    QTransform toPhoto;
    const QPolygonF sheet{QPointF(0, 0), QPointF(sheetSize.width(), 0),
                          QPointF(sheetSize.width(), sheetSize.height()), QPointF(0, sheetSize.height())};
    QTransform::quadToQuad(sheet, corners, toPhoto);
    p.setTransform(toPhoto);
    p.fillRect(QRectF(QPointF(), sheetSize), QColor(238, 234, 224));
    drawSheet(p, kPrintInk, sheetLineWidth);
    if (printedFrame) {
        p.setPen(QPen(kPrintInk, printedFrameWidth));
        // drawSheet() left the ink brush set; without this the rectangle would be filled and hide
        // the sheet.
        p.setBrush(Qt::NoBrush);
        p.drawRect(printedFrameRect);
    }
    p.end();
    const qreal w = frame.width(), h = frame.height();
    // The light is 0.85 in the middle, 0.875 at the top-left and about 0.61 at the bottom-right.
    lightAndNoise(image, random, 4, [w, h](int x, int y) {
        const qreal dx = x / w - 0.5, dy = y / h - 0.5;
        return (1 - 0.3 * (0.6 * x / w + 0.4 * y / h)) * (1 - 0.25 * (dx * dx + dy * dy));
    });
    Photo photo;
    photo.jpeg = jpegOf(image, 85);
    // Decoded from the file just made, so the image shows the same compression losses as the
    // bytes.
    photo.image = QImage::fromData(photo.jpeg, "JPEG");
    photo.sheetToPhoto = toPhoto;
    return photo;
}

QImage flatScan(QSize size, QColor paper, qreal bindingShadow, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage scan(size, QImage::Format_RGB32);
    scan.fill(paper);
    {
        QPainter p(&scan);
        p.setRenderHint(QPainter::Antialiasing);
        // The axes scale separately, so a `size` of other proportions stretches the sheet to fill
        // the picture.
        p.scale(size.width() / sheetSize.width(), size.height() / sheetSize.height());
        drawSheet(p, kPrintInk, sheetLineWidth);
    }
    const qreal w = size.width(), h = size.height();
    // At the left edge the factor is `bindingShadow` itself and it recovers quickly: 0.6 there
    // becomes about 0.85 at 5% of the width and 0.98 at 15%. A further 8% is lost from top to
    // bottom.
    lightAndNoise(scan, random, 5, [w, h, bindingShadow](int x, int y) {
        return (1 - 0.08 * y / h) * (1 - (1 - bindingShadow) * std::exp(-x / (0.05 * w)));
    });
    return scan;
}
} // namespace ScannedPage
