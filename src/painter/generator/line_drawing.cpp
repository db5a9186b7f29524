/*
 * Records paths as a list of operations beside a flat list of rounded coordinates, and turns them
 * into either SVG text or painted pixels. Both outputs replay the operations in order, taking
 * coordinate pairs from the front, so an operation and its pairs must be appended together.
 * Strokes come out in the order they were added. Rendering to an image fits the drawing's
 * proportions into the picture and leaves the rest to the painting code.
 */
#include "painter/generator/line_drawing.h"

#include <QPainter>
#include <QPen>
#include <cmath>

// Halves round away from zero: 0.125 becomes 13 and -0.125 becomes -13. The result must fit 32
// bits, so coordinates have to stay within about 21 million units.
qint32 LinePath::quantise(double v)
{
    return qint32(std::llround(v * 100));
}

QPointF LinePath::snapped(QPointF p)
{
    return QPointF(quantise(p.x()) / 100.0, quantise(p.y()) / 100.0);
}

void LinePath::point(QPointF p)
{
    m_lastX = quantise(p.x());
    m_lastY = quantise(p.y());
    m_coords.push_back(m_lastX);
    m_coords.push_back(m_lastY);
}

void LinePath::moveTo(QPointF p)
{
    m_ops.push_back(Op::Move);
    point(p);
    // Remembered because close() puts the current point back here.
    m_startX = m_lastX;
    m_startY = m_lastY;
}

void LinePath::lineTo(QPointF p)
{
    m_ops.push_back(Op::Line);
    point(p);
}

void LinePath::cubicTo(QPointF c1, QPointF c2, QPointF end)
{
    m_ops.push_back(Op::Cubic);
    // Readers rely on this order of pairs; with the end last, it is also what point() leaves as
    // the current point.
    point(c1);
    point(c2);
    point(end);
}

void LinePath::close()
{
    // An empty path has nothing to close, and a second close in a row adds nothing.
    if (m_ops.empty() || m_ops.back() == Op::Close)
        return;
    m_ops.push_back(Op::Close);
    m_lastX = m_startX;
    m_lastY = m_startY;
}

QPainterPath LinePath::toPainterPath() const
{
    QPainterPath path;
    std::size_t c = 0;
    // Takes the next pair and moves the cursor past it, so calls must follow the order of
    // recording.
    auto at = [this, &c] {
        const QPointF p(m_coords[c] / 100.0, m_coords[c + 1] / 100.0);
        c += 2;
        return p;
    };
    for (const Op op : m_ops) {
        switch (op) {
        case Op::Move:
            path.moveTo(at());
            break;
        case Op::Line:
            path.lineTo(at());
            break;
        case Op::Cubic: {
            // Read into locals first: C++ leaves the order of evaluating arguments open, so
            // several at() calls in one argument list could swap the points.
            const QPointF c1 = at();
            const QPointF c2 = at();
            path.cubicTo(c1, c2, at());
            break;
        }
        case Op::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

void LinePath::appendSvgData(QByteArray &out) const
{
    std::size_t c = 0;
    auto pair = [this, &out, &c] {
        LineDrawing::appendNumber(out, m_coords[c]);
        out += ' ';
        LineDrawing::appendNumber(out, m_coords[c + 1]);
        c += 2;
    };
    for (const Op op : m_ops) {
        switch (op) {
        case Op::Move:
            out += 'M';
            pair();
            break;
        case Op::Line:
            out += 'L';
            pair();
            break;
        case Op::Cubic:
            out += 'C';
            pair();
            out += ' ';
            pair();
            out += ' ';
            pair();
            break;
        case Op::Close:
            out += 'Z';
            break;
        }
    }
}

void LineDrawing::appendNumber(QByteArray &out, qint64 hundredths)
{
    // The sign is written by itself because whole-number division would lose it: -5 gives "-",
    // then 0 and fraction 5, so "-0.05". Likewise 1250 gives "12.5" and 1200 gives "12".
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    out += QByteArray::number(hundredths / 100);
    const int fraction = int(hundredths % 100);
    if (fraction != 0) {
        out += '.';
        out += char('0' + fraction / 10);
        if (fraction % 10)
            out += char('0' + fraction % 10);
    }
}

void LineDrawing::add(LinePath path, double width, bool filled)
{
    // Empty paths are dropped, so no stroke is written with empty path data.
    if (!path.isEmpty())
        m_strokes.append({std::move(path), width, filled});
}

QByteArray LineDrawing::toSvg(const QString &title) const
{
    QByteArray out;
    out.reserve(64 * 1024);
    const qint64 w = LinePath::quantise(m_size.width());
    const qint64 h = LinePath::quantise(m_size.height());
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    appendNumber(out, w);
    out += "\" height=\"";
    appendNumber(out, h);
    out += "\" viewBox=\"0 0 ";
    appendNumber(out, w);
    out += ' ';
    appendNumber(out, h);
    out += "\">\n";
    if (!title.isEmpty())
        out += "<title>" + title.toHtmlEscaped().toUtf8() + "</title>\n";
    out += "<g fill=\"none\" stroke=\"#000\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const Stroke &s : m_strokes) {
        out += "<path";
        // Overrides the fill="none" inherited from the group.
        if (s.filled)
            out += " fill=\"#000\"";
        out += " stroke-width=\"";
        appendNumber(out, LinePath::quantise(s.width));
        out += "\" d=\"";
        s.path.appendSvgData(out);
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

void LineDrawing::paint(QPainter &painter, const QRectF &target) const
{
    if (m_size.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each stroke on its own, its path mapped to the target beforehand and
    // the pen widened to match: stroking under the painter's own scaling,
    // or one path of everything, costs many times more.
    const double sx = target.width() / m_size.width(), sy = target.height() / m_size.height();
    // Points are scaled first, then moved. With a 1000 x 1400 drawing and a 500 x 700 target at
    // (10, 20), the point (200, 400) lands on (110, 220).
    const QTransform toTarget = QTransform::fromTranslate(target.left(), target.top()).scale(sx, sy);
    // A pen has a single width, so an uneven stretch uses the geometric mean: factors 2 and 0.5
    // leave it unchanged.
    const double penScale = std::sqrt(sx * sy);
    for (const Stroke &s : m_strokes) {
        painter.setPen(QPen(Qt::black, s.width * penScale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(s.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
        painter.drawPath(toTarget.map(s.path.toPainterPath()));
    }
    painter.restore();
}

QSize LineDrawing::pixelSize(int longSide) const
{
    if (m_size.isEmpty() || longSide <= 0)
        return {};
    QSizeF s = m_size;
    s.scale(longSide, longSide, Qt::KeepAspectRatio);
    // A 1000 x 1400 drawing with a long side of 700 gives 500 x 700. The minimum of 1 keeps a very
    // thin drawing from rounding to an empty size.
    return QSize(qMax(1, qRound(s.width())), qMax(1, qRound(s.height())));
}

QImage LineDrawing::render(QSize pixels) const
{
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSizeF fitted = m_size;
    fitted.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    // Centres the fitted drawing: 1000 x 1400 in 1000 x 1000 pixels becomes about 714 wide, with
    // some 143 transparent pixels on either side.
    paint(painter,
          QRectF(QPointF((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2),
                 fitted));
    return image;
}
