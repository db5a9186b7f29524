/*
 * Turns a drawing, either built in, an SVG document or a raster picture, into black ink on a
 * transparent canvas, and judges whether a source is fit to be a coloring page. render() picks the
 * path: built-in drawings are painted straight in black, while files are drawn and then go through
 * whiteToAlpha() and normaliseInk(), in that order, because the second reads the opacity that the
 * first one sets. outlineSvg() rewrites the paints of a document as text before it is parsed.
 * isColoringPage() runs that rewrite and the same document rendering as render(), so its verdict
 * is about the picture that will be served. Nothing is kept between calls except constant tables.
 */
#include "line_art.h"

#include "catalog_library.h"
#include "logging/log_categories.h"
#include "painter/fill/line_analysis.h"
#include "painter/pages/scan_cleanup.h"

#include <QFile>
#include <QRegularExpression>

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace LineArt {
namespace {

// Built-in drawings use a 1000 x 1000 design square.
constexpr qreal design = 1000;

// Like the other draw functions here, this relies on the pen, the empty brush and the scaling that
// renderBuiltIn() has set. Shapes are therefore outlines with transparent insides, and a later
// shape does not hide the lines of an earlier one: the chimney's lower edge shows inside the roof.
void drawHouse(QPainter &p)
{
    p.drawRect(QRectF(220, 500, 560, 380));                                              // walls
    p.drawPolygon(QPolygonF({QPointF(160, 500), QPointF(500, 170), QPointF(840, 500)})); // roof
    p.drawRect(QRectF(630, 230, 80, 170));                                               // chimney
    p.drawRect(QRectF(440, 660, 120, 220));                                              // door
    p.drawEllipse(QPointF(535, 775), 10, 10);
    for (const qreal x : {270.0, 610.0}) {
        const QRectF w(x, 560, 120, 110);
        p.drawRect(w);
        p.drawLine(QPointF(w.center().x(), w.top()), QPointF(w.center().x(), w.bottom()));
        p.drawLine(QPointF(w.left(), w.center().y()), QPointF(w.right(), w.center().y()));
    }
    p.drawLine(QPointF(60, 880), QPointF(940, 880)); // ground
}

void drawFlower(QPainter &p)
{
    p.drawLine(QPointF(500, 520), QPointF(500, 930));
    QPainterPath leaf;
    leaf.moveTo(500, 760);
    leaf.quadTo(360, 640, 300, 720);
    leaf.quadTo(380, 800, 500, 760);
    p.drawPath(leaf);
    // The second leaf is the first one mirrored about the stem (x becomes 1000 - x) and then moved
    // 60 down, so the tip at (300, 720) lands at (700, 780).
    p.drawPath(QTransform().translate(1000, 0).scale(-1, 1).map(leaf).translated(0, 60));
    // One outline around the petals, none inside the heart of the flower.
    QPainterPath petals;
    // Neighbouring petals overlap near the heart. With the default odd-even rule those overlaps
    // would count as holes; with winding fill they belong to the shape, and simplified() below can
    // merge the petals into one outline.
    petals.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 8; ++i)
        petals.addPath(QTransform().translate(500, 330).rotate(i * 45).map([] {
            QPainterPath petal;
            petal.addEllipse(QRectF(-55, -250, 110, 190));
            return petal;
        }()));
    QPainterPath heart;
    heart.addEllipse(QPointF(500, 330), 80, 80);
    // The petals start 60 from the centre and the heart has a radius of 80, so subtracting it cuts
    // off the inner petal ends that would otherwise be drawn inside the circle.
    p.drawPath(petals.simplified().subtracted(heart));
    p.drawPath(heart);
}

void drawFish(QPainter &p)
{
    QPainterPath body;
    body.moveTo(150, 500);
    body.cubicTo(300, 260, 600, 260, 720, 500);
    body.cubicTo(600, 740, 300, 740, 150, 500);
    p.drawPath(body);
    p.drawPolygon(QPolygonF({QPointF(720, 500), QPointF(880, 360), QPointF(880, 640)})); // tail
    p.drawEllipse(QPointF(270, 460), 28, 28);                                            // eye
    QPainterPath fin;
    fin.moveTo(400, 330);
    fin.quadTo(470, 220, 560, 340);
    p.drawPath(fin);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at -60 and spanning 120 gives the right-hand side of the circle.
    p.drawArc(QRectF(380, 420, 160, 160), -60 * 16, 120 * 16); // gill
    for (const auto &b : {QPointF(120, 300), QPointF(90, 200), QPointF(140, 110)})
        p.drawEllipse(b, 26, 26);
}

// A five-pointed star as ten corners 36 degrees apart, with the outer and inner radius taking
// turns. As y grows downwards, the start at -90 degrees points up: with centre (500, 530) and an
// outer radius of 400 the first corner is (500, 130).
QPolygonF starPolygon(QPointF c, qreal outer, qreal inner)
{
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        poly << c + QPointF(r * qCos(a), r * qSin(a));
    }
    return poly;
}

void drawStar(QPainter &p)
{
    p.drawPolygon(starPolygon(QPointF(500, 530), 400, 160));
    // The radii keep the ratio of 0.4 used for the large star, which makes this a scaled copy
    // about the same centre, and the two outlines do not cross.
    p.drawPolygon(starPolygon(QPointF(500, 530), 190, 76));
    for (const auto &s : {QPointF(140, 160), QPointF(860, 170), QPointF(850, 880)})
        p.drawPolygon(starPolygon(s, 60, 24));
}

void drawSun(QPainter &p)
{
    p.drawEllipse(QPointF(500, 500), 220, 220);
    for (int i = 0; i < 12; ++i) {
        const qreal a = qDegreesToRadians(i * 30.0);
        // Rays run from 270 to 420 off the centre. The disc ends at 220, which leaves a gap of 50,
        // so the rays do not touch its outline.
        p.drawLine(QPointF(500 + 270 * qCos(a), 500 + 270 * qSin(a)),
                   QPointF(500 + 420 * qCos(a), 500 + 420 * qSin(a)));
    }
    p.drawEllipse(QPointF(430, 450), 24, 24);
    p.drawEllipse(QPointF(570, 450), 24, 24);
    // A negative span runs clockwise: from 30 degrees below three o'clock through the bottom to
    // 150 degrees, which draws a smile.
    p.drawArc(QRectF(390, 440, 220, 160), -30 * 16, -120 * 16);
}

void drawTree(QPainter &p)
{
    p.drawRect(QRectF(440, 600, 120, 300));
    QPainterPath crown;
    // The three ellipses overlap, so they need the winding rule as the petals do; simplified()
    // then leaves a single outline without lines inside the crown.
    crown.setFillRule(Qt::WindingFill);
    crown.addEllipse(QPointF(500, 300), 210, 190);
    crown.addEllipse(QPointF(340, 470), 170, 150);
    crown.addEllipse(QPointF(660, 470), 170, 150);
    p.drawPath(crown.simplified());
    for (const auto &a : {QPointF(400, 330), QPointF(600, 420), QPointF(480, 520), QPointF(300, 470)})
        p.drawEllipse(a, 30, 30); // apples
    p.drawLine(QPointF(80, 900), QPointF(920, 900));
}

void drawBoat(QPainter &p)
{
    p.drawPolygon(QPolygonF({QPointF(180, 640), QPointF(820, 640), QPointF(700, 780), QPointF(300, 780)}));
    p.drawLine(QPointF(500, 640), QPointF(500, 140));
    p.drawPolygon(QPolygonF({QPointF(500, 160), QPointF(500, 600), QPointF(760, 600)}));
    p.drawPolygon(QPolygonF({QPointF(480, 220), QPointF(480, 600), QPointF(280, 600)}));
    for (int row = 0; row < 2; ++row) {
        QPainterPath wave;
        const qreal y = 840 + row * 70;
        wave.moveTo(60, y);
        // Eight arcs of 110 take the wave from 60 to exactly 940. A changed step or start has to
        // divide the width evenly, or the last arc runs past the end.
        for (qreal x = 60; x < 940; x += 110)
            wave.quadTo(x + 55, y - 40, x + 110, y);
        p.drawPath(wave);
    }
}

void drawBalloons(QPainter &p)
{
    const QPointF knot(500, 700);
    for (const auto &c : {QPointF(330, 320), QPointF(500, 240), QPointF(670, 330)}) {
        p.drawEllipse(c, 130, 160);
        // The balloon's vertical radius is 160, so the string starts at its lowest point.
        p.drawLine(c + QPointF(0, 160), knot);
    }
    p.drawLine(knot, QPointF(500, 920));
    p.drawPolygon(QPolygonF({knot, knot + QPointF(-30, 40), knot + QPointF(30, 40)}));
}

using DrawFn = void (*)(QPainter &);
// The position in this table is the built-in number, so the order must match builtIns(). render()
// checks the number against the size of this table; a drawing added here needs its entry at the
// same place there.
const DrawFn drawFns[] = {drawHouse, drawFlower, drawFish, drawStar,
                          drawSun,   drawTree,   drawBoat, drawBalloons};

// Fits `source` into `canvas` with its proportions kept, and centres it. The margin is 4 % of the
// shorter side but at least 8 pixels. For a square source on 1000 x 800 the margin is 32, the free
// box is 936 x 736, and the result is 736 x 736 at (132, 32). A source without a size takes the
// whole box.
QRectF contain(QSizeF source, QSize canvas)
{
    const qreal margin = qMax(8.0, qMin(canvas.width(), canvas.height()) * 0.04);
    const QRectF box(margin, margin, canvas.width() - 2 * margin, canvas.height() - 2 * margin);
    QSizeF s = source;
    if (s.isEmpty())
        s = box.size();
    s.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
}

QImage blank(QSize canvas)
{
    // A new QImage holds undefined pixels, so the fill is needed before anything is blended onto
    // it. The premultiplied format is the one QPainter blends fastest.
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The caller must have checked `index`, which is used on the table as it is.
QImage renderBuiltIn(int index, QSize canvas)
{
    QImage image = blank(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF target = contain(QSizeF(design, design), canvas);
    p.translate(target.topLeft());
    p.scale(target.width() / design, target.height() / design);
    // The width is in design units and shrinks or grows with the drawing: on a target 500 pixels
    // wide, 14 becomes 7 pixels.
    p.setPen(QPen(Qt::black, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    drawFns[index](p);
    return image;
}

// A document as the service serves it: fitted to `canvas`, white made
// transparent, the ink stretched.
QImage renderDocument(QSvgRenderer &renderer, QSize canvas)
{
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QSizeF source = renderer.viewBoxF().size();
    // A document without a usable view box is measured by its default size instead. If that is
    // empty too, contain() uses the whole box.
    if (source.isEmpty())
        source = renderer.defaultSize();
    QImage image = blank(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, contain(source, canvas));
    // The painter must let go of the image here, since the next two calls convert it and replace
    // its data.
    p.end();
    whiteToAlpha(image);
    normaliseInk(image);
    return image;
}

// With `outlined` the file is read and rewritten by outlineSvg() before parsing. A file that
// cannot be opened leaves the renderer without a document, so it ends in the same isValid()
// failure as a broken one.
QImage renderSvg(const QString &path, QSize canvas, QString *error, bool outlined)
{
    QSvgRenderer renderer;
    if (outlined) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            renderer.load(outlineSvg(file.readAll()));
    } else {
        renderer.load(path);
    }
    if (!renderer.isValid()) {
        if (error)
            *error = QStringLiteral("not a readable SVG picture: %1").arg(path);
        return {};
    }
    return renderDocument(renderer, canvas);
}

QImage renderRaster(const QString &path, QSize canvas, QString *error)
{
    QImageReader reader(path);
    // Applies the orientation stored in the picture, such as that of a camera photo, when it is
    // read.
    reader.setAutoTransform(true);
    // The size is asked for before read(), so that a picture over the limit on either side is
    // turned away without being decoded.
    const QSize size = reader.size();
    if (size.width() > maxSourceSide || size.height() > maxSourceSide) {
        if (error)
            *error = QStringLiteral("picture too large (%1 x %2): %3")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(path);
        return {};
    }
    QImage source = reader.read();
    if (source.isNull()) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, reader.errorString());
        return {};
    }
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The ink is cleaned at the source's own resolution and scaled afterwards, whereas an SVG is
    // rasterised at its final size first.
    whiteToAlpha(source);
    normaliseInk(source);
    QImage image = blank(canvas);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(contain(source.size(), canvas), source);
    return image;
}

} // namespace

// The order gives the numbers that render() takes as `builtin` and has to follow drawFns. The list
// is static, so the returned reference stays valid.
const QList<BuiltIn> &builtIns()
{
    static const QList<BuiltIn> list = {
        {"house", "House", "Ngôi nhà"},
        {"flower", "Flower", "Bông hoa"},
        {"fish", "Fish", "Con cá"},
        {"star", "Star", "Ngôi sao"},
        {"sun", "Sun", "Mặt trời"},
        {"tree", "Apple tree", "Cây táo"},
        {"boat", "Sailing boat", "Thuyền buồm"},
        {"balloons", "Balloons", "Bóng bay"},
    };
    return list;
}

// A source path wins over `builtin`, which counts only when the path is empty. The file type is
// told by the name alone: .svg in either case goes to the SVG path, anything else to the raster
// reader. `outlined` has no effect on built-in drawings and raster files. An empty canvas gives a
// null image and leaves `error` as it was.
QImage render(const QString &sourcePath, int builtin, QSize canvas, QString *error, bool outlined)
{
    if (canvas.isEmpty())
        return {};
    if (sourcePath.isEmpty()) {
        if (builtin < 0 || builtin >= int(std::size(drawFns))) {
            if (error)
                *error = QStringLiteral("no such drawing: %1").arg(builtin);
            return {};
        }
        return renderBuiltIn(builtin, canvas);
    }
    if (sourcePath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return renderSvg(sourcePath, canvas, error, outlined);
    return renderRaster(sourcePath, canvas, error);
}

void whiteToAlpha(QImage &image)
{
    // The arithmetic below needs colour values that are not multiplied by their opacity, and
    // pixels that can be read as QRgb.
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a == 0)
                continue;
            const int r = qRed(px), g = qGreen(px), b = qBlue(px);
            // The least opacity that, over white, gives this colour.
            const int darkest = 255 - qMin(r, qMin(g, b));
            // White needs no ink at all. Leaving here also keeps unmix() from dividing by zero.
            if (darkest == 0) {
                line[x] = 0;
                continue;
            }
            auto unmix = [darkest](int c) { return qBound(0, 255 - (255 - c) * 255 / darkest, 255); };
            // Faint anti-aliased hairlines (thin SVG strokes) get a little
            // more weight so that they still read as lines once scaled.
            const int boosted = qRound(255.0 * std::sqrt(darkest / 255.0));
            // The pixel's former opacity still counts: a grey that was half transparent ends up
            // with about half of the boosted value.
            line[x] = qRgba(unmix(r), unmix(g), unmix(b), a * boosted / 255);
        }
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Measures a small copy of the picture as it is, without the outlining of outlineSvg(). Ink is
// summed as opacity times distance from white, and its mean over the area and its mean
// colourfulness decide. A file that cannot be read, or a raster picture over the size limit, is
// answered with false.
bool looksLikeLineArt(const QString &path, bool hasBackdrop)
{
    QImage image;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return false;
        QSizeF source = renderer.viewBoxF().size();
        if (source.isEmpty())
            source = renderer.defaultSize();
        source.scale(QSizeF(240, 240), Qt::KeepAspectRatio);
        // A very long, narrow document can round to zero pixels on its short side, which would
        // make a null image.
        image = QImage(source.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        renderer.render(&p);
    } else {
        QImageReader reader(path);
        const QSize size = reader.size();
        if (size.isEmpty() || size.width() > maxSourceSide || size.height() > maxSourceSide)
            return false;
        image = reader.read();
        if (image.isNull())
            return false;
        // Convert first: palette pictures may keep their transparency only in the palette.
        image = image.convertToFormat(QImage::Format_ARGB32)
                    .scaled(image.size().boundedTo(QSize(300, 300)), Qt::KeepAspectRatio,
                            Qt::SmoothTransformation);
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    double ink = 0, colourfulInk = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            const int lo = qMin(qRed(px), qMin(qGreen(px), qBlue(px)));
            const int hi = qMax(qRed(px), qMax(qGreen(px), qBlue(px)));
            // Opaque black counts 1, black at half opacity about 0.5, white or fully transparent
            // 0. Saturated red counts 1 as well, because its darkest channel is 0.
            const double amount = qAlpha(px) / 255.0 * (255 - lo) / 255.0;
            ink += amount;
            // Colourfulness is weighted by ink, so tinted but almost white paper hardly counts.
            // Black has no hue, and the test of `hi` avoids dividing by zero for it.
            colourfulInk += amount * (hi ? double(hi - lo) / hi : 0.0);
        }
    }
    const double area = double(image.width()) * image.height();
    const double coverage = ink / area;
    const double saturation = ink > 0 ? colourfulInk / ink : 0;
    qCDebug(lcCatalogService) << path << "coverage" << coverage << "colour" << saturation;
    // Without a backdrop, 0.2 % to 20 % of ink passes; with one, 3 % to 15 %. A drawing with 2 %
    // of ink is thus enough alone but too sparse as an overlay.
    return coverage <= (hasBackdrop ? 0.15 : 0.2) && saturation <= 0.6 &&
           coverage >= (hasBackdrop ? 0.03 : 0.002);
}

namespace {
// A paint value made black or white; others (none, currentColor, what does
// not parse) as they are.
QString outlinePaint(const QString &value, bool stroke)
{
    const QString v = value.trimmed();
    // A reference to a gradient or pattern has no single colour to measure, so it is decided by
    // its use: lines become black and areas white.
    if (v.startsWith(QLatin1String("url("), Qt::CaseInsensitive))
        return stroke ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
    const QColor c = QColor::fromString(v);
    if (!c.isValid())
        return value;
    // The weights add up to 256, so the shift brings the sum back to 0..255. The limits lean
    // opposite ways to keep lines dark and areas light: a grey of 128 becomes black as a stroke
    // but white as a fill. Brightness alone decides, not hue.
    const int lum = (c.red() * 77 + c.green() * 150 + c.blue() * 29) >> 8;
    if (stroke)
        return lum >= 200 ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
    return lum < 100 ? QStringLiteral("#000000") : QStringLiteral("#ffffff");
}
} // namespace

// Works on the text and not on parsed XML, so whatever is not a matched paint is copied unchanged.
// For example fill="#ffee00" becomes fill="#ffffff", and stroke:#333 becomes stroke:#000000. Names
// such as fill-rule or stroke-width do not match, since an equals sign or a colon has to follow
// the word.
QByteArray outlineSvg(const QByteArray &svg)
{
    // Attributes (fill="...") and style declarations (fill:...;), both ways
    // of giving a paint; stop-color of gradients no longer counts.
    static const QRegularExpression paint(QStringLiteral(
        "(\\b(fill|stroke)\\s*=\\s*\"([^\"]*)\")|((?<![-\\w])(fill|stroke)\\s*:\\s*([^;\"'}]*))"));
    QString text = QString::fromUtf8(svg);
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    auto it = paint.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        // Groups 1 to 3 are set for an attribute and groups 4 to 6 for a style declaration, so the
        // length of group 1 tells which form was found.
        if (m.capturedLength(1) > 0) {
            const bool stroke = m.captured(2) == QLatin1String("stroke");
            out += m.captured(2) + QStringLiteral("=\"") + outlinePaint(m.captured(3), stroke) +
                   QLatin1Char('"');
        } else {
            const bool stroke = m.captured(5) == QLatin1String("stroke");
            out += m.captured(5) + QLatin1Char(':') + outlinePaint(m.captured(6), stroke);
        }
        at = m.capturedEnd();
    }
    // The rest after the last match; without a match this is the whole document.
    out += QStringView(text).mid(at);
    return out.toUtf8();
}

// A chain of tests, the cheap ones first, where the first failure ends the judgement: the source
// text, a rendering at most 256 pixels long measured pixel by pixel, its regions, and last the
// full-size page. The ones at the end cost most, so new tests on the small picture belong before
// them.
bool isColoringPage(const QByteArray &svg)
{
    // Embedded pictures are photos; text makes a diagram or a sign.
    if (svg.contains("<image") || svg.contains("<text") || svg.contains("<flowRoot"))
        return false;
    const QByteArray bytes = outlineSvg(svg);
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return false;
    QSizeF source = renderer.viewBoxF().size();
    if (source.isEmpty())
        source = renderer.defaultSize();
    if (source.isEmpty())
        return false;
    constexpr int side = 256;
    source.scale(QSizeF(side, side), Qt::KeepAspectRatio);
    // Drawn on opaque white, so brightness can be read from the colour channels without regard to
    // opacity. A narrow picture is widened to 32 pixels at least: 1000 x 50 scales to 256 x 13 and
    // is drawn at 256 x 32.
    QImage image(source.toSize().expandedTo(QSize(32, 32)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    const int w = image.width(), h = image.height();
    // One flag for each pixel, row by row, kept for the neighbourhood test that follows.
    std::vector<quint8> dark(std::size_t(w) * h);
    QRect inked;
    double ink = 0;
    qint64 coloured = 0, grey = 0, darkCount = 0;
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb px = line[x];
            const int lum = (qRed(px) * 77 + qGreen(px) * 150 + qBlue(px) * 29) >> 8;
            const int chroma =
                qMax(qRed(px), qMax(qGreen(px), qBlue(px))) - qMin(qRed(px), qMin(qGreen(px), qBlue(px)));
            ink += (255 - lum) / 255.0;
            if (lum < 200)
                inked |= QRect(x, y, 1, 1);
            const bool isDark = lum < 96;
            dark[std::size_t(y) * w + x] = isDark;
            darkCount += isDark;
            // Sorts what is not nearly white: clearly coloured pixels, dark ones, and the grey
            // rest. The smoothed edges of black lines fall under grey, which is why more grey than
            // colour is allowed below.
            if (lum <= 235 && chroma > 48)
                ++coloured;
            else if (!isDark && lum <= 235)
                ++grey;
        }
    }
    const double area = double(w) * h;
    const double coverage = ink / area;
    // On 256 x 256 pixels this allows 1310 coloured and 5242 grey ones.
    if (coverage < 0.01 || coverage > 0.15 || coloured > area * 0.02 || grey > area * 0.08)
        return false;
    // A drawing lost in its page (a small mark in a large view box).
    if (qMax(double(inked.width()) / w, double(inked.height()) / h) < 0.5)
        return false;
    // Solid dark areas: dark pixels whose whole 5 x 5 neighbourhood is dark
    // (lines at this size are narrower than that).
    qint64 solid = 0;
    // Starting and ending two pixels inside keeps the 5 x 5 window within the picture. A dark
    // square of 20 x 20 has 16 x 16 solid pixels, 64 % of its area and well over the limit of 30
    // %; a line four pixels wide has none.
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            if (!dark[std::size_t(y) * w + x])
                continue;
            bool all = true;
            for (int dy = -2; dy <= 2 && all; ++dy)
                for (int dx = -2; dx <= 2 && all; ++dx)
                    all = dark[std::size_t(y + dy) * w + x + dx];
            solid += all;
        }
    if (darkCount == 0 || solid > darkCount * 0.3)
        return false;
    if (!ScanCleanup::isCleanLineArt(image))
        return false;
    // Regions to color: a few of some size besides the largest (the ground).
    const auto analysis = LineAnalysis::analyze(image);
    if (!analysis)
        return false;
    const LineAnalysis::Regions &regions = analysis->regions(2);
    std::vector<std::int64_t> areas(regions.area.begin(), regions.area.end());
    std::sort(areas.begin(), areas.end(), std::greater<>());
    // Skips the first, largest area; the minimum keeps the start within an empty list. On 256 x
    // 256 a region needs at least 197 pixels to count.
    const auto sizeable = std::count_if(areas.begin() + qMin<qsizetype>(1, areas.size()), areas.end(),
                                        [area](std::int64_t a) { return a >= area * 0.003; });
    qCDebug(lcCatalogService) << "coverage" << coverage << "regions" << sizeable;
    if (sizeable < 3)
        return false;
    // The page as it is served, large: still clean line art, on its own and
    // on white, and still closing regions at the app's gap closing.
    const QImage served = renderDocument(renderer, CatalogLibrary::servedSize);
    if (!ScanCleanup::isCleanLineArt(served) || !ScanCleanup::isCleanLineArt(onWhite(served)))
        return false;
    const auto large = LineAnalysis::analyze(served);
    if (!large)
        return false;
    const LineAnalysis::Regions &full = large->regions(LineAnalysis::kDefaultGapClosing);
    // A thousandth of the page. Unlike the count on the small picture, the one below includes the
    // largest region.
    const qint64 least = qint64(served.width()) * served.height() / 1000;
    return std::count_if(full.area.begin(), full.area.end(),
                         [least](std::int64_t a) { return a >= least; }) >= 3;
}

// Finds the opacity that the strongest ink reaches and scales the rest up by it, leaving colours
// as they are. Both ways out leave the image premultiplied.
void normaliseInk(QImage &image)
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    QList<int> histogram(256, 0);
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Almost invisible pixels are left out, so that they do not add to the ink the 2 % are
            // taken from.
            if (a > 8) {
                ++histogram[a];
                ++inked;
            }
        }
    }
    // The opacity that the darkest 2 % of the ink reaches.
    int level = 255;
    // Walks down from full opacity until 2 % of the ink is passed, and stops one step below. If
    // 1000 pixels all have opacity 128, the level becomes 127. With fewer than 50 inked pixels the
    // share rounds to 0, the level stays 255 and the picture is not stretched.
    for (qint64 seen = 0; level > 0 && seen < inked / 50; --level)
        seen += histogram[level];
    if (inked == 0 || level >= 240) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            // At level 127 an opacity of 64 becomes 128, and 128 would become 257, hence the upper
            // bound.
            line[x] = qRgba(qRed(px), qGreen(px), qBlue(px), qMin(255, qAlpha(px) * 255 / qMax(1, level)));
        }
    }
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
}

QImage onWhite(const QImage &picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

} // namespace LineArt
