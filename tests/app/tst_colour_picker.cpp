/*
 * Drives a real ColourPicker in a shown window with synthetic mouse, keyboard and pen input, then
 * checks the colour it reports, the texts in its labels and the pixels it paints. Tests go through
 * open(), which builds a fresh window and picker, and cleanup() tears them down before the next
 * test or data row. Input goes to the child widgets (area, sliders, swatches), while results are
 * mostly read back from the picker, so the wiring between them is tested too. Expected values
 * follow from the area's 0 to 299 pixel coordinates and from rounding to 8-bit channels.
 */
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "app/modules/widgets/colour_picker/hex_colour_field.h"
#include "app/modules/widgets/colour_picker/saturation_value_area.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Order matters: presetsPickAndStayFixed() takes index 2 as the teal one and compares the swatches
// with this list position by position.
const QList<QColor> kPresets = {QColor(0xFFF44336), QColor(0xFFFFEB3B), QColor(0xFF009688),
                                QColor(0xFF4CAF50), QColor(0xFF2196F3), QColor(0xFF795548)};

// Colour distance per channel, for anti-aliased and rounded pixels.
bool near(QRgb a, QRgb b, int tolerance = 2)
{
    // qRed() and its siblings return int, so a difference can go negative before std::abs;
    // subtracting the unsigned QRgb values themselves would wrap.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Joins label texts in the order of the component letters: "hsv" with "sv" reads the labels named
// hsv.s and hsv.v and gives "S 90% V 99%". The labels must exist under those object names, as
// findChild() returns null otherwise.
QString cells(const ColourPicker *picker, const QString &model, const QString &components)
{
    QStringList texts;
    for (QChar c : components)
        texts << picker->findChild<QLabel *>(model + QLatin1Char('.') + c)->text();
    return texts.join(QLatin1Char(' '));
}
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot it is named after, which then runs once per row.
class TestColourPicker : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the parent link, so it is valid only between open() and cleanup().
    ColourPicker *m_picker = nullptr;

    void open(const QColor &colour)
    {
        m_window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(m_window.get());
        m_picker = new ColourPicker(colour, m_window.get());
        m_picker->setPresets(kPresets);
        column->addWidget(m_picker);
        m_window->show();
        // Waits until the window is on screen, because the tests go on to grab pixels, look up
        // children by position and check visibility.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Moves in six even steps, so the widget sees intermediate positions as in a real drag; at i =
    // 6 the last move lands exactly on the target. With equal end points it amounts to a click.
    void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 6; ++i)
            QTest::mouseMove(w, from + (to - from) * i / 6);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

private slots:
    // Qt Test calls this by name after each test function and each data row, also when one has
    // failed, so no window carries over.
    void cleanup() { m_window.reset(); }

    // The area is 300 x 300 with square corners: white top left, the pure hue
    // top right, black along the bottom; the hue slider repaints it and the
    // alpha slider shows the colour itself at its opaque end.
    void areaAndSlidersPaintTheColour()
    {
        open(QColor(0xFF0000FF));
        SaturationValueArea *area = m_picker->area();
        QCOMPARE(area->size(), QSize(300, 300));
        // The topmost child at the area's centre must be the area itself, so nothing lies over it
        // to swallow the clicks.
        QCOMPARE(m_window->childAt(area->mapTo(m_window.get(), QPoint(150, 150))), area);
        QImage shown = area->grab().toImage();
        QVERIFY(near(shown.pixel(0, 0), 0xFFFFFFFF));
        QVERIFY(near(shown.pixel(299, 0), 0xFF0000FF));
        QVERIFY(near(shown.pixel(0, 299), 0xFF000000));
        QVERIFY(near(shown.pixel(299, 299), 0xFF000000));
        // Near mid-top, saturation is 150/299 = 0.502 and value 1 - 2/299 = 0.993, so red and
        // green come to about 126 and blue to 253. That is up to 2 off the round figures, hence
        // the wider tolerance.
        QVERIFY(near(shown.pixel(150, 2), 0xFF8080FF, 3));

        // Hue 120 (green): a click on the hue slider a third of the way along.
        ColourSlider *hue = m_picker->hueSlider();
        const QImage hueTrack = hue->grab().toImage();
        QVERIFY(near(hueTrack.pixel(hue->positionOf(60).toPoint()), 0xFFFFFF00, 6));
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->positionOf(120).toPoint());
        QCOMPARE(hue->value(), 120);
        shown = area->grab().toImage();
        QVERIFY(near(shown.pixel(299, 0), 0xFF00FF00));
        // Only the hue moved: saturation and value stay at full from the starting blue, so the
        // result is pure green.
        QCOMPARE(m_picker->colour().rgba(), 0xFF00FF00u);

        ColourSlider *alpha = m_picker->alphaSlider();
        alpha->setFocus();
        QTest::keyClick(alpha, Qt::Key_Home); // the thumb moves to the left end
        const QImage alphaTrack = alpha->grab().toImage();
        const QPointF opaqueEnd = alpha->positionOf(255) - QPointF(3, 0);
        QVERIFY(near(alphaTrack.pixel(opaqueEnd.toPoint()), 0xFF00FF00, 6));
        // Steps 14 pixels in from the end to get past the thumb. Green has no red in it, so a high
        // red channel here can only come from what shows through.
        const QPointF clearEnd = alpha->positionOf(0) + QPointF(14, 0);
        QVERIFY(qRed(alphaTrack.pixel(clearEnd.toPoint())) > 180); // mostly the light checkerboard
    }

    void areaSetsSaturationAndValue_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("click top right: the pure hue") << QPoint(299, 0) << QPoint(299, 0) << 0xFFFF0000u;
        QTest::newRow("drag out past the top left: white") << QPoint(5, 5) << QPoint(-20, -20) << 0xFFFFFFFFu;
        QTest::newRow("click bottom: black") << QPoint(200, 299) << QPoint(200, 299) << 0xFF000000u;
        // Value is 1 - 149/299 = 0.502, and 0.502 * 255 rounds to 128, which is 0x80.
        QTest::newRow("click halfway down the right edge")
            << QPoint(299, 149) << QPoint(299, 149) << 0xFF800000u;
        // The drag goes on outside the area and stops at its edge.
        QTest::newRow("drag out past the top right") << QPoint(40, 200) << QPoint(420, -60) << 0xFFFF0000u;
        // Starts on the top row, so value stays at 1 while x is held at 0, giving saturation 0:
        // white.
        QTest::newRow("drag out past the left") << QPoint(150, 0) << QPoint(-80, 0) << 0xFFFFFFFFu;
    }
    void areaSetsSaturationAndValue()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRgb, expected);
        // Its value of 25% matches none of the expected colours, so each row has to change
        // something and emit the signal.
        open(QColor(0xFF404040)); // a dark grey: hue 0
        QSignalSpy changes(m_picker, &ColourPicker::colourChanged);
        drag(m_picker->area(), from, to);
        QCOMPARE(m_picker->colour().rgba(), expected);
        QVERIFY(!changes.isEmpty());
        QCOMPARE(changes.last().at(0).value<QColor>().rgba(), expected);
    }

    void alphaSliderSetsAlpha_data()
    {
        // Fraction of the track between the positions of alpha 0 and 255; 1.2 lies beyond the
        // right end and must be held at 255.
        QTest::addColumn<double>("along");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<QString>("label");
        QTest::newRow("left end") << 0.0 << 0 << "A 0%";
        QTest::newRow("half") << 0.5 << 128 << "A 50%";
        QTest::newRow("right end") << 1.0 << 255 << "A 100%";
        QTest::newRow("past the right end") << 1.2 << 255 << "A 100%";
    }
    void alphaSliderSetsAlpha()
    {
        QFETCH(double, along);
        QFETCH(int, alpha);
        QFETCH(QString, label);
        // fromRgba() keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
        open(QColor::fromRgba(0x800284C7)); // starts half see-through
        ColourSlider *slider = m_picker->alphaSlider();
        const QPointF left = slider->positionOf(0), right = slider->positionOf(255);
        const QPoint at = (left + (right - left) * along).toPoint();
        // Pressing at 100 instead of the current 128 takes the slider off its starting value, so
        // the half row has to come back to 128.
        drag(slider, slider->positionOf(100).toPoint(), at);
        QCOMPARE(m_picker->colour().alpha(), alpha);
        // rgb() reports the colour as opaque, so the expected value starts with FF even in the row
        // where alpha is 0.
        QCOMPARE(m_picker->colour().rgb(), 0xFF0284C7u); // only the alpha moved
        QCOMPARE(cells(m_picker, "rgb", "a"), label);
    }

    void labelsShowTheValues_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("rgb");
        QTest::addColumn<QString>("hsv");
        QTest::addColumn<QString>("hsl");
        // With channels 2, 132 and 199, HSV saturation is 197/199 = 99% but HSL saturation is
        // 197/201 = 98%, so mixing up the two models would show.
        QTest::newRow("the starting blue") << 0xFF0284C7u << "R 2 G 132 B 199 A 100%"
                                           << "H 200° S 99% V 78%"
                                           << "H 200° S 98% L 39%";
        QTest::newRow("red") << 0xFFF44336u << "R 244 G 67 B 54 A 100%"
                             << "H 4° S 78% V 96%"
                             << "H 4° S 90% L 58%";
        QTest::newRow("yellow") << 0xFFFFEB3Bu << "R 255 G 235 B 59 A 100%"
                                << "H 54° S 77% V 100%"
                                << "H 54° S 100% L 62%";
        // Covers rounding both ways: HSV saturation 49/121 = 40.496% goes down to 40, while hue
        // 15.9 goes up to 16.
        QTest::newRow("brown") << 0xFF795548u << "R 121 G 85 B 72 A 100%"
                               << "H 16° S 40% V 47%"
                               << "H 16° S 25% L 38%";
        // A grey has no hue and QColor reports -1 for it; the labels must show 0 instead.
        QTest::newRow("grey half see-through") << 0x80808080u << "R 128 G 128 B 128 A 50%"
                                               << "H 0° S 0% V 50%"
                                               << "H 0° S 0% L 50%";
    }
    void labelsShowTheValues()
    {
        QFETCH(QRgb, colour);
        QFETCH(QString, rgb);
        QFETCH(QString, hsv);
        QFETCH(QString, hsl);
        // Opens on another colour, so the labels can only match if setColour() refreshes them.
        open(Qt::black);
        m_picker->setColour(QColor::fromRgba(colour));
        QCOMPARE(m_picker->colour().rgba(), colour);
        QCOMPARE(cells(m_picker, "rgb", "rgba"), rgb);
        QCOMPARE(cells(m_picker, "hsv", "hsv"), hsv);
        QCOMPARE(cells(m_picker, "hsl", "hsl"), hsl);
        for (const char *name : {"rgb.r", "hsv.s", "hsl.l"})
            QVERIFY(m_picker->findChild<QLabel *>(name)->isVisible());
        // And as hex, without the opacity (which the alpha slider shows).
        QCOMPARE(m_picker->hexField()->edit()->text(),
                 QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    }

    // A preset click picks it and rings it; the row itself never changes.
    void presetsPickAndStayFixed()
    {
        open(QColor(0xFF0284C7));
        QSignalSpy changes(m_picker, &ColourPicker::colourChanged);
        const QList<ColourSwatch *> swatches = m_picker->presets()->swatches();
        QCOMPARE(swatches.size(), 6);
        ColourSwatch *teal = swatches.at(2);
        const QRgb ringBefore = teal->grab().toImage().pixel(2, 18);
        QTest::mouseClick(teal, Qt::LeftButton, {}, QPoint(18, 18));
        QCOMPARE(m_picker->colour().rgba(), 0xFF009688u);
        // One click gives one signal, even though the sliders and the area have to follow the new
        // colour.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(m_picker->hueSlider()->value(), 174);
        QVERIFY(teal->isSelected());
        // The ring is drawn where the swatch was plain before.
        QVERIFY(teal->grab().toImage().pixel(2, 18) != ringBefore);
        // A click on a swatch's transparent corner picks nothing.
        QTest::mouseClick(swatches.at(0), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(m_picker->colour().rgba(), 0xFF009688u);
        // Moving away from the preset unrings it; the row is the same six.
        QTest::mouseClick(m_picker->area(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!teal->isSelected());
        // Compares pointers, so the swatches must be the same widgets in the same order, not
        // rebuilt ones.
        QCOMPARE(m_picker->presets()->swatches(), swatches);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(swatches.at(i)->colour(), kPresets.at(i));
    }

    // Keyboard: arrows move the area's point and the sliders; the pen drags
    // like the mouse, with sub-pixel positions.
    void keyboardAndPen()
    {
        open(QColor::fromHsv(0, 255, 255));
        SaturationValueArea *area = m_picker->area();
        area->setFocus();
        QTest::keyClick(area, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(area, Qt::Key_Down);
        // From full saturation and value, Shift with an arrow takes off ten points and a plain
        // arrow one.
        QCOMPARE(qRound(area->saturation() * 100), 90);
        QCOMPARE(qRound(area->value() * 100), 99);
        QCOMPARE(cells(m_picker, "hsv", "sv"), QString("S 90% V 99%"));
        ColourSlider *hue = m_picker->hueSlider();
        QTest::keyClick(hue, Qt::Key_Left); // stops at 0
        QCOMPARE(hue->value(), 0);
        QTest::keyClick(hue, Qt::Key_End);
        QTest::keyClick(hue, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(hue, Qt::Key_Right);
        // Fits a top hue of 359: 359 - 10 + 1 = 350.
        QCOMPARE(hue->value(), 350);
        QCOMPARE(cells(m_picker, "hsl", "h"), QString("H 350°"));
        // Puts the hue back to 0, since the pen check below expects pure red in the top right
        // corner.
        QTest::keyClick(hue, Qt::Key_Home);
        ColourSlider *alpha = m_picker->alphaSlider();
        QTest::keyClick(alpha, Qt::Key_Home);
        QCOMPARE(m_picker->colour().alpha(), 0);
        QTest::keyClick(alpha, Qt::Key_PageUp);
        QCOMPARE(m_picker->colour().alpha(), 25);

        QPointingDevice pen(QStringLiteral("pen"), 9001, QInputDevice::DeviceType::Stylus,
                            QPointingDevice::PointerType::Pen,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
        // Sends the event straight to the area and returns whether it was accepted. sendEvent()
        // delivers synchronously, so the local event and pen are still alive while they are
        // handled.
        auto tablet = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
            QTabletEvent e(type, &pen, at, area->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, {}, Qt::LeftButton,
                           buttons);
            QApplication::sendEvent(area, &e);
            return e.isAccepted();
        };
        QVERIFY(tablet(QEvent::TabletPress, QPointF(149.5, 0.0), Qt::LeftButton));
        // 149.5/299 is exactly 0.5; rounding to pixel 149 or 150 would give 0.498 or 0.502 and
        // fail.
        QCOMPARE(area->saturation(), 0.5);
        QVERIFY(tablet(QEvent::TabletMove, QPointF(350.0, -3.0), Qt::LeftButton));
        QVERIFY(tablet(QEvent::TabletRelease, QPointF(299.0, 0.0), Qt::NoButton));
        // Compared without alpha, which the slider keys above left at 25.
        QCOMPARE(m_picker->colour().rgb(), 0xFFFF0000u);
        // A hovering pen does not drag.
        tablet(QEvent::TabletMove, QPointF(0.0, 299.0), Qt::NoButton);
        // The hover was at the bottom edge, where a drag would have set the value to 0.
        QCOMPARE(area->value(), 1.0);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestColourPicker)
#include "tst_colour_picker.moc"
