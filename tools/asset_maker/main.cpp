// Draws the picture assets under assets/images. Run once after changing the
// artwork: kelvory_asset_maker <assets/images folder>
#include <QConicalGradient>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {
// The common start of the three pictures. A new QImage has undefined pixels, so without the fill
// the area around the shapes would show leftovers instead of being transparent.
QImage canvas(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A rounded square with a crayon-coloured palette and a brush stroke.
QImage logo()
{
    const int s = 512;
    QImage img = canvas(s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, s, s);
    bg.setColorAt(0, QColor(0xFF0284C7));
    bg.setColorAt(1, QColor(0xFF689F38));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(16, 16, s - 32, s - 32), 96, 96);
    // Palette.
    QPainterPath palette;
    palette.addEllipse(QRectF(88, 120, 340, 290));
    QPainterPath thumb;
    thumb.addEllipse(QRectF(300, 300, 70, 60));
    p.setBrush(QColor(0xFFFAFAFA));
    // The thumb hole is cut out of the path, not painted over, so the gradient behind shows
    // through it.
    p.drawPath(palette.subtracted(thumb));
    const QColor dots[] = {QColor(0xFFE53935), QColor(0xFFFDD835), QColor(0xFF43A047), QColor(0xFF1E88E5),
                           QColor(0xFF8E24AA)};
    const QPointF centres[] = {{170, 220}, {250, 180}, {335, 210}, {160, 310}, {230, 350}};
    // Colours and centres are paired by index, so a sixth dot needs an entry in both arrays and a
    // new bound here.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(centres[i], 30, 30);
    }
    // Brush handle.
    p.setPen(QPen(QColor(0xFF5D4037), 26, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(420, 90), QPointF(330, 230));
    // The dark tip goes on from the handle's lower end; being 30 wide against 26 and drawn later,
    // it covers the joint.
    p.setPen(QPen(QColor(0xFF212121), 30, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(330, 230), QPointF(310, 262));
    return img;
}

// A light grey picture frame with a mountain and a sun.
QImage defaultImage()
{
    const int s = 256;
    QImage img = canvas(s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFEEEEEE));
    p.drawRoundedRect(QRectF(8, 8, s - 16, s - 16), 16, 16);
    p.setBrush(QColor(0xFFBDBDBD));
    p.drawEllipse(QPointF(178, 82), 26, 26);
    QPainterPath hills;
    // y grows downwards, so the peaks are at (100, 110) and (180, 140), with the dip between them
    // at (150, 170).
    hills.moveTo(30, 210);
    hills.lineTo(100, 110);
    hills.lineTo(150, 170);
    hills.lineTo(180, 140);
    hills.lineTo(226, 210);
    hills.closeSubpath();
    p.setBrush(QColor(0xFF9E9E9E));
    p.drawPath(hills);
    return img;
}

// A colour wheel.
QImage colourPicker()
{
    const int s = 128;
    QImage img = canvas(s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QConicalGradient wheel(QPointF(s / 2.0, s / 2.0), 90);
    // Seven stops for six hues: i = 2 gives 2/6, green, and i = 6 wraps round to hue 0. Red thus
    // stands at both ends and the wheel closes without a seam.
    for (int i = 0; i <= 6; ++i)
        wheel.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 1.0, 1.0));
    p.setPen(Qt::NoPen);
    p.setBrush(wheel);
    p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
    // The radius is 60, the same as the wheel's, so white in the middle thins out to the full
    // colour exactly at the rim.
    QRadialGradient fade(QPointF(s / 2.0, s / 2.0), s / 2.0 - 4);
    fade.setColorAt(0, Qt::white);
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(fade);
    p.drawEllipse(QRectF(4, 4, s - 8, s - 8));
    return img;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kelvory_asset_maker <assets/images folder>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Stops at the first picture that cannot be saved; those already written stay. save() does not
    // make folders, so dir must exist. A failure exits with 1, a missing argument with 2.
    bool ok = logo().save(dir + "/logo_1.png") && defaultImage().save(dir + "/default_image.png")
              && colourPicker().save(dir + "/colour_picker_icon.png");
    return ok ? 0 : 1;
}
