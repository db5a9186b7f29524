// Writing drawables down and playing a drawing's changes back: the codec of
// strokes, erase strokes, fills and pictures laid into the drawing, and the
// change records of a
// drawing driven by real gestures, undo and redo.
#include "painter/codec/png_file.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/drawables/image/image_drawable.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/fill/line_analysis.h"
#include "painter/fill/region_fill.h"
#include "painter/journal/drawable_codec.h"
#include "painter/journal/drawing_journal.h"
#include "painter/journal/leaf_tracker.h"
#include "painter/views/painters/painter.h"
#include "painter/views/widgets/stroke_builder.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Page size shared by render and twoBoxes, so that a region found on the boxes lies within the
// rendered picture.
constexpr QSize kCanvas(200, 160);

// Paints through Painter into a transparent image, scaling image and painter alike: zoom 2.5 gives
// 500 x 400 pixels for the same page. Comparing two zoomed results shows differences smaller than
// a page pixel, which the plain size could hide.
QImage render(const DrawableList &drawables, qreal zoom = 1)
{
    QImage image(kCanvas * zoom, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill two equal drawings could compare as
    // different.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(zoom, zoom);
    Painter(drawables).paint(p, QSizeF(kCanvas));
    return image;
}

QByteArray encoded(const DrawablePtr &drawable)
{
    QByteArray out;
    DrawableCodec::write(*drawable, out);
    return out;
}

// Writes a drawable and reads it back from the start of its bytes. read moves pos forward, so a
// pos short of the end means that bytes were left over. That gives a warning rather than a
// failure, as the QVERIFY macros return without a value and cannot be used in a function that
// returns one.
DrawablePtr roundTrip(const DrawablePtr &drawable)
{
    const QByteArray bytes = encoded(drawable);
    qsizetype pos = 0;
    DrawablePtr back = DrawableCodec::read(bytes, pos);
    if (pos != bytes.size())
        qWarning("read %lld of %lld bytes", qlonglong(pos), qlonglong(bytes.size()));
    return back;
}

// Copies the points into a list, so that two paths can be compared point by point with QCOMPARE.
QList<QPointF> pointsOf(const PathDrawable &path)
{
    return QList<QPointF>(path.points().begin(), path.points().end());
}

// A page with two boxes side by side, for fills.
QImage twoBoxes()
{
    QImage page(kCanvas, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(QPen(Qt::black, 4));
    p.drawRect(10, 10, 80, 120);
    p.drawRect(110, 10, 80, 120);
    return page;
}

// A drawing driven like the painter view drives it.
struct Drawing {
    // Must stay declared before input, which takes its address: members are built in the order of
    // their declaration and destroyed in reverse.
    PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
    // The mapping hands points through unchanged, so the positions given to drag are page
    // positions.
    StrokeBuilder input{&controller, [](QPointF p) { return p; }, nullptr};

    // Plays one whole gesture: down at the first point, an update for each later one, then up. The
    // mode is set before the press, and points must not be empty.
    void drag(const QList<QPointF> &points, FreeStyleMode mode = FreeStyleMode::draw)
    {
        controller.setFreeStyleMode(mode);
        input.handleDragDown(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            input.handleDragUpdate(points.at(i));
        input.handleDragUp();
    }
    // The drawables with groups opened up, which is the list that change records count in.
    DrawableList leaves() const { return DrawingJournal::leaves(controller.drawables()); }
};

// A kind the codec does not know.
class Sticker : public Drawable {
public:
    void draw(QPainter &canvas, const QSizeF &) const override { canvas.fillRect(0, 0, 5, 5, Qt::green); }
};

} // namespace

// Each codec test writes a drawable and compares what comes back by its fields, its painted pixels
// or its bytes. The journal tests do the same for lists of change records, where a record tells
// how many drawables to keep and which to append.
class TestDrawingJournal : public QObject {
    Q_OBJECT
private slots:
    void strokesReadBackExactly_data()
    {
        QTest::addColumn<DrawablePtr>("drawable");
        // Limits the record to 12 bytes plus this many for each point. With 60 points, 6 allows
        // 372 bytes, where the coordinates as plain doubles would take 960.
        QTest::addColumn<int>("maxBytesPerPoint");
        QList<QPointF> whole, fractional, far;
        for (int i = 0; i < 60; ++i) {
            // Whole coordinates with small steps, the case that packs well: i = 8 gives (36, 33).
            whole << QPointF(20 + i * 2, 30 + (i % 7) * 3);
            // Thirds and tenths have no exact binary form, so these points come back equal only if
            // their full doubles are kept.
            fractional << QPointF(20 + i * 2.0 / 3.0, 30.1 + i * 0.7);
            // Far from the origin but on exact quarter pixels, and near one another. The row's 5
            // bytes a point can be met only if the large start is not paid for again at each
            // point.
            far << QPointF(-1e6 + i * 0.25, 1e6 - i * 0.5);
        }
        QTest::newRow("whole pixels, compact")
            << DrawablePtr(std::make_shared<const FreeStyleDrawable>(whole, 5.0, QColor(0xFF0284C7))) << 6;
        // Two doubles take 16 bytes a point, so 17 leaves little room beside them: 1032 bytes in
        // all, of which 960 are coordinates.
        QTest::newRow("zoomed input, doubles")
            << DrawablePtr(std::make_shared<const FreeStyleDrawable>(fractional, 12.5, QColor(0xFF0284C7)))
            << 17;
        QTest::newRow("far quarter pixels")
            << DrawablePtr(std::make_shared<const FreeStyleDrawable>(far, 2.0, QColor(Qt::red))) << 5;
        QTest::newRow("translucent colour")
            << DrawablePtr(std::make_shared<const FreeStyleDrawable>(whole, 30.0, QColor(10, 200, 30, 77)))
            << 6;
        QTest::newRow("erase") << DrawablePtr(std::make_shared<const EraseDrawable>(fractional, 40.0)) << 17;
        // With a single point the fixed part of the record outweighs the point, hence the wide
        // limit of 40. This row also carries the hidden flag set.
        QTest::newRow("one point, hidden") << DrawablePtr(std::make_shared<const FreeStyleDrawable>(
                                                  QList<QPointF>{{50, 50}}, 9.0, QColor(Qt::blue), true))
                                           << 40;
        // Pressure and brush: each point's pressure travels with it.
        QList<qreal> pressures;
        // Runs from 0.003 up to 1.003. The odd thousandths would show a codec that rounds pressure
        // to tenths or hundredths. The test compares with the pressures the drawable holds, not
        // with this list.
        for (int i = 0; i < 60; ++i)
            pressures << (i % 11) / 10.0 + 0.003;
        for (FreeStyleBrush brush :
             {FreeStyleBrush::pen, FreeStyleBrush::marker, FreeStyleBrush::crayon, FreeStyleBrush::pencil}) {
            QTest::addRow("pressure, brush %d", int(brush))
                << DrawablePtr(std::make_shared<const FreeStyleDrawable>(whole, 14.0, QColor(0xFF0284C7),
                                                                         false, pressures, brush))
                << 11;
        }
        // No pressures but a brush other than the pen: the brush must survive even when there is
        // no pressure to write.
        QTest::newRow("full pressure crayon")
            << DrawablePtr(std::make_shared<const FreeStyleDrawable>(fractional, 9.0, QColor(Qt::red), false,
                                                                     QList<qreal>{}, FreeStyleBrush::crayon))
            << 22;
    }
    // Checks the size of the record first, then each property of the drawable read back, then its
    // painted pixels, and last that writing it again gives the same bytes.
    void strokesReadBackExactly()
    {
        QFETCH(DrawablePtr, drawable);
        QFETCH(int, maxBytesPerPoint);
        const auto *path = dynamic_cast<const PathDrawable *>(drawable.get());
        const QByteArray bytes = encoded(drawable);
        QVERIFY2(bytes.size() <= 12 + path->pointCount() * maxBytesPerPoint,
                 qPrintable(QString::number(bytes.size())));
        const DrawablePtr back = roundTrip(drawable);
        const auto *backPath = dynamic_cast<const PathDrawable *>(back.get());
        QVERIFY(backPath);
        // Compares the classes of the objects themselves, so an erase stroke that came back as a
        // drawn one fails here. The static casts below rely on this check having passed.
        QCOMPARE(typeid(*backPath), typeid(*path));
        QCOMPARE(pointsOf(*backPath), pointsOf(*path));
        QCOMPARE(backPath->strokeWidth(), path->strokeWidth());
        QCOMPARE(backPath->hidden(), path->hidden());
        // An erase stroke has neither colour nor brush to compare, so these two checks are left to
        // drawn strokes.
        if (const auto *stroke = dynamic_cast<const FreeStyleDrawable *>(path))
            QCOMPARE(static_cast<const FreeStyleDrawable *>(backPath)->color(), stroke->color());
        if (const auto *stroke = dynamic_cast<const FreeStyleDrawable *>(path))
            QCOMPARE(static_cast<const FreeStyleDrawable *>(backPath)->brush(), stroke->brush());
        // Both sides are copied into lists of the same type, which compares the number of
        // pressures as well as their values.
        QCOMPARE(QList<float>(backPath->pressures().begin(), backPath->pressures().end()),
                 QList<float>(path->pressures().begin(), path->pressures().end()));
        // Painted alike, at the page's size and zoomed in.
        QCOMPARE(render({back}), render({drawable}));
        QCOMPARE(render({back}, 2.5), render({drawable}, 2.5));
        // Written again, the same bytes.
        QCOMPARE(encoded(back), bytes);
    }

    void plainStrokesKeepTheirFormerRecord()
    {
        // A plain pen stroke is written as before, so records written before
        // pressure was kept read back as they were: at full pressure.
        const QList<QPointF> points{{10, 10}, {30, 40}};
        // No pressures, no brush named and fully opaque: nothing here needs more than the plain
        // record.
        const auto plain = std::make_shared<const FreeStyleDrawable>(points, 5.0, QColor(0xFF0284C7));
        const QByteArray bytes = encoded(plain);
        // The first byte of a record names the kind of drawable, and with it the form of what
        // follows.
        QCOMPARE(quint8(bytes.at(0)), quint8(DrawableCodec::FreeStyle));
        const auto back = std::dynamic_pointer_cast<const FreeStyleDrawable>(roundTrip(plain));
        QVERIFY(back);
        QVERIFY(back->fullPressure());
        QCOMPARE(back->brush(), FreeStyleBrush::pen);
        const auto pressed = std::make_shared<const FreeStyleDrawable>(points, 5.0, QColor(0xFF0284C7), false,
                                                                       QList<qreal>{0.5, 1});
        // One point below full pressure is enough to move the stroke to the other kind; the plain
        // record has no place for it.
        QCOMPARE(quint8(encoded(pressed).at(0)), quint8(DrawableCodec::BrushStroke));
    }

    void fillsAndPicturesReadBackAsThePixelsTheyPaint()
    {
        const std::shared_ptr<const LineAnalysis> analysis = LineAnalysis::analyze(twoBoxes());
        QVERIFY(analysis);
        // (50, 70) lies in the left box, which spans 10 to 90 across and 10 to 130 down, so the
        // region is that box alone.
        const RegionFill region =
            RegionFill::compute(*analysis, QPoint(50, 70), LineAnalysis::kDefaultGapClosing);
        QVERIFY(!region.isEmpty());
        // A yellow band from y 60 to 80 across the whole page. The fill above it has alpha 180, so
        // a wrong alpha would also change the mixed colour.
        const auto under = std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{0, 70}, {200, 70}}, 20.0,
                                                                     QColor(Qt::yellow));
        const auto fill = std::make_shared<const FillDrawable>(region, QColor(200, 0, 0, 180));
        const DrawablePtr back = roundTrip(fill);
        const auto *backFill = dynamic_cast<const FillDrawable *>(back.get());
        QVERIFY(backFill);
        // Compared rectangle by rectangle: the region must come back in the same place and in the
        // same division.
        QCOMPARE(backFill->fill().rects(), region.rects());
        QCOMPARE(backFill->color(), fill->color());
        // The same pixels over what lies beneath, at 1x and zoomed.
        for (qreal zoom : {1.0, 3.0})
            QCOMPARE(render({under, back}, zoom), render({under, fill}, zoom));
        QVERIFY(encoded(fill).size() < 2000); // a mask, not a page of pixels

        // A picture laid into the drawing over a rectangle of its own.
        QImage picture(40, 30, QImage::Format_ARGB32);
        // Translucent blue with an opaque magenta quarter at the top left, so lost alpha, a flip
        // or a turn would each show in the pixels.
        picture.fill(QColor(0, 128, 255, 200));
        // The temporary painter ends with this statement, so the picture is finished before it is
        // used.
        QPainter(&picture).fillRect(0, 0, 20, 15, Qt::magenta);
        // Twice the picture's size and starting at half a pixel, so the target must be kept as
        // fractions and not rounded to 10 or 11.
        const auto image = std::make_shared<const ImageDrawable>(picture, QRectF(10.5, 20, 80, 60));
        const DrawablePtr backImage = roundTrip(image);
        QVERIFY(dynamic_cast<const ImageDrawable *>(backImage.get()));
        QCOMPARE(static_cast<const ImageDrawable *>(backImage.get())->target(), image->target());
        QCOMPARE(render({under, backImage}), render({under, image}));
    }

    // Pins the mask down from three sides: against the region's rectangles, as PNG bytes inside
    // the record, and as read back. The last part checks the way from a soft mask to a region.
    void fillMaskTravelsAsTheFillEngineMadeIt()
    {
        const std::shared_ptr<const LineAnalysis> analysis = LineAnalysis::analyze(twoBoxes());
        QVERIFY(analysis);
        const RegionFill region =
            RegionFill::compute(*analysis, QPoint(50, 70), LineAnalysis::kDefaultGapClosing);
        // The engine's mask covers its bounds and holds exactly the pixels it draws.
        const QImage mask = region.mask();
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        QCOMPARE(mask.size(), region.bounds().size());
        QImage drawn(mask.size(), QImage::Format_Grayscale8);
        drawn.fill(0);
        // The rectangles are in page pixels and the mask starts at the region's top left, so each
        // one is moved back by that corner before it is drawn.
        for (const QRect &r : region.rects())
            QPainter(&drawn).fillRect(r.translated(-region.bounds().topLeft()), Qt::white);
        QCOMPARE(mask, drawn);
        // The record holds that mask's PNG as it is, and reads back to the same mask.
        const auto fill = std::make_shared<const FillDrawable>(region, QColor(Qt::red));
        // Searches the record for the very bytes of the PNG, so encoding the mask in another way
        // fails even if it would read back alike.
        QVERIFY(encoded(fill).contains(PngFile::encode(mask)));
        const DrawablePtr back = roundTrip(fill);
        QVERIFY(dynamic_cast<const FillDrawable *>(back.get()));
        QCOMPARE(static_cast<const FillDrawable *>(back.get())->fill().mask(), mask);

        // A soft mask with margins is taken at half white and trimmed to its pixels.
        QImage soft(20, 10, QImage::Format_Grayscale8);
        soft.fill(0);
        // 0x90 is 144, just over half of 255, so these pixels count as filled though they are far
        // from white.
        QPainter(&soft).fillRect(QRect(4, 2, 6, 5), QColor(0x90, 0x90, 0x90));
        const RegionFill fromSoft = RegionFill::fromMask(soft, QPoint(100, 200));
        // The given corner (100, 200) plus the margins of 4 and 2 gives (104, 202); the size is
        // that of the rectangle drawn.
        QCOMPARE(fromSoft.bounds(), QRect(104, 202, 6, 5));
        QImage expected(6, 5, QImage::Format_Grayscale8);
        // A region is filled or not filled, so the grey 144 comes back as full white.
        expected.fill(0xFF);
        QCOMPARE(fromSoft.mask(), expected);
    }

    // Bytes that are cut short or make no sense must end in a DrawableCodecError, and never in a
    // drawable made of what could be read.
    void damagedBytesNeverReadAsADrawable()
    {
        QList<QPointF> points;
        for (int i = 0; i < 20; ++i)
            points << QPointF(i * 1.5, i * 0.3);
        const QByteArray strokes[] = {
            encoded(std::make_shared<const FreeStyleDrawable>(points, 5.0, QColor(Qt::red))),
            encoded(std::make_shared<const EraseDrawable>(points.mid(0, 4), 5.0)),
            encoded(std::make_shared<const FreeStyleDrawable>(
                points, 5.0, QColor(Qt::red), false, QList<qreal>{0.2, 0.4}, FreeStyleBrush::crayon)),
            encoded(std::make_shared<const ImageDrawable>(twoBoxes(), QRectF(3, 4, 50, 40)))};
        for (const QByteArray &whole : strokes) {
            // Every shorter piece fails cleanly.
            for (qsizetype n = 0; n < whole.size(); ++n) {
                qsizetype pos = 0;
                QVERIFY_THROWS_EXCEPTION(DrawableCodecError, DrawableCodec::read(whole.first(n), pos));
            }
        }
        // Bytes of no drawable: an unknown kind, a point count past the end,
        // a number too long, a picture that is no PNG.
        const QByteArray hostile[] = {QByteArray("\x09\x00", 2),
                                      QByteArray("\x01\x02\0\0\0\0\0\0\x14\x40\x01\xff\x7f", 13),
                                      QByteArray(12, '\xff'),
                                      QByteArray("\x04\x00", 2) + QByteArray(32, '\0') +
                                          QByteArray("\x03"
                                                     "abc")};
        // The entries give their lengths because a plain C string ends at its first zero byte. The
        // literal before "abc" is split off since a, b and c are hex digits and would be taken
        // into the escape.
        for (const QByteArray &bytes : hostile) {
            qsizetype pos = 0;
            QVERIFY_THROWS_EXCEPTION(DrawableCodecError, DrawableCodec::read(bytes, pos));
        }
        // Change records: cut short, trailing bytes, another form.
        const QByteArray record =
            DrawingJournal::encode({0, {std::make_shared<const EraseDrawable>(points, 3.0)}});
        // The record must be used up exactly: one byte too few and one too many are both refused.
        QVERIFY_THROWS_EXCEPTION(DrawableCodecError, DrawingJournal::decode(record.chopped(1)));
        QVERIFY_THROWS_EXCEPTION(DrawableCodecError, DrawingJournal::decode(record + 'x'));
        QVERIFY_THROWS_EXCEPTION(DrawableCodecError,
                                 DrawingJournal::decode(QByteArray(1, '\x07') + record.mid(1)));
        QVERIFY_THROWS_EXCEPTION(DrawableCodecError, DrawingJournal::decodeHeader(QByteArray("\x01\x80", 2)));
    }

    // The records of a drawing's settled states, played back over its start,
    // give its leaves (the same drawables, written alike) and its picture.
    void changesPlayBackToTheDrawing()
    {
        Drawing d;
        const DrawablePtr before = std::make_shared<const FreeStyleDrawable>(
            QList<QPointF>{{5, 5}, {190, 150}}, 14.0, QColor(Qt::darkGreen));
        // Present before recording begins, so it belongs to the base that playback starts from and
        // appears in no record.
        d.controller.addDrawables({before});
        const DrawableList base = d.leaves();
        // Takes the present state as its starting point; each follow then gives the change since
        // the call before it.
        LeafTracker recorded(d.controller.value());
        QList<QByteArray> records;
        QStringList steps;
        // Records the change since the last settled state, then plays all records so far over the
        // base. Calling it once after two gestures puts both into one record.
        auto settle = [&](const QString &step) {
            const DrawableList now = d.leaves();
            const DrawingJournal::Change change = recorded.follow(d.controller.value());
            records.append(DrawingJournal::encode(change));
            steps
                << QStringLiteral("%1: keep %2 + %3").arg(step).arg(change.keep).arg(change.appended.size());
            const DrawableList played = DrawingJournal::replay(base, records);
            QCOMPARE(played.size(), now.size());
            // Playback makes new objects, so the leaves are compared by their written bytes and
            // not by their pointers.
            for (qsizetype i = 0; i < now.size(); ++i)
                QCOMPARE(encoded(played[i]), encoded(now[i]));
            // The controller's own list may hold a group by now; it must still look the same as
            // the flat list played back.
            QCOMPARE(render(played), render(d.controller.drawables()));
        };
        d.drag({{20, 20}, {60, 40}, {120, 30}});
        settle("draw");
        d.drag({{30, 100}, {150, 100}}, FreeStyleMode::erase);
        settle("erase");
        d.drag({{40, 130}, {45, 20}});
        settle("draw");
        d.controller.undo();
        settle("undo");
        d.controller.undo();
        settle("undo erase");
        // The undo left 2 drawables in the journal's state, so the erase stroke has to be appended
        // again, although an earlier record already holds it: keep 2 + 1.
        d.controller.redo();
        settle("redo erase");
        // Two gestures before one settle: a single record keeps 3 and appends 2.
        d.drag({{100, 10}, {100, 150}}, FreeStyleMode::erase);
        d.drag({{10, 80}, {190, 80}, {190, 90}});
        settle("erase and draw");
        // Grouped, the drawing keeps its leaves: nothing to write.
        d.controller.groupDrawables();
        d.drag({{15, 15}, {90, 140}});
        settle("group and draw");
        // Grouping is a step of its own in the history: the first undo takes back the stroke, the
        // second the group. The 5 leaves stay, and nothing is appended.
        d.controller.undo();
        d.controller.undo();
        settle("undo group and draw");
        // Four steps remain (draw, erase, erase, draw), which brings the 5 leaves down to the one
        // the drawing began with.
        d.controller.undo();
        d.controller.undo();
        d.controller.undo();
        d.controller.undo();
        settle("undo all");
        // The lists hold shared pointers, so undo must give back the same objects here and not
        // equal copies.
        QCOMPARE(d.leaves(), base);
        // The extra parentheses keep the macro from taking the commas between the braces for its
        // own.
        QCOMPARE(steps, (QStringList{"draw: keep 1 + 1", "erase: keep 2 + 1", "draw: keep 3 + 1",
                                     "undo: keep 3 + 0", "undo erase: keep 2 + 0", "redo erase: keep 2 + 1",
                                     "erase and draw: keep 3 + 2", "group and draw: keep 5 + 1",
                                     "undo group and draw: keep 5 + 0", "undo all: keep 1 + 0"}));
    }

    // Records as earlier builds wrote them (a stroke, an erase stroke then
    // drawn over the drawing grouped, a stroke undone, the erase undone and
    // redone) still play back, whole or read twice a record at a time.
    void journalsOfEarlierBuildsStillPlayBack()
    {
        const QList<QByteArray> records = {
            QByteArray::fromHex("01000101020000000000002040828490a4f8f8f1ffff010280a80180c002809806808403"),
            QByteArray::fromHex("010101020200000000000028400380c00180a00280c00380c00180a002808002"),
            QByteArray::fromHex("01020101020000000000003440e9d3fbf0b1ecd8ffff0101805080e008"),
            QByteArray::fromHex("010200"),
            QByteArray::fromHex("010100"),
            QByteArray::fromHex("010101020200000000000028400380c00180a00280c00380c00180a002808002")};
        const auto stroke = std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{10.5, 20}, {60, 44.25}},
                                                                      8.0, QColor(0xFF0284C7));
        const auto erase =
            std::make_shared<const EraseDrawable>(QList<QPointF>{{12, 18}, {40, 30}, {58, 46}}, 12.0);
        // Two drawables remain: the stroke undone in the middle is gone, and the erase stroke is
        // back after its redo.
        const DrawableList played = DrawingJournal::replay({}, records);
        QCOMPARE(played.size(), 2);
        QCOMPARE(encoded(played[0]), encoded(stroke));
        QCOMPARE(encoded(played[1]), encoded(erase));
        QCOMPARE(render(played), render({stroke, erase}));

        int reads = 0;
        // Hands out the records one by one and stops when the visitor returns false. It must be
        // able to run again from the start, as survey and deliver each go through it.
        const DrawingJournal::RecordSource source = [&](const std::function<bool(QByteArrayView)> &visit) {
            ++reads;
            for (const QByteArray &record : records)
                if (!visit(record))
                    return;
        };
        // The first pass finds out which drawables are still there at the end. The second, in
        // deliver, hands out those alone, so a drawable undone later is not delivered.
        const DrawingJournal::Survey survey = DrawingJournal::survey(0, source);
        QVERIFY(survey.isWhole());
        QCOMPARE(survey.played(), records.size());
        QCOMPARE(survey.keptCount(), 2);
        DrawableList delivered;
        DrawingJournal::deliver(survey, source, [&](const DrawablePtr &d) { delivered.append(d); });
        // One pass for survey and one for deliver.
        QCOMPARE(reads, 2);
        QCOMPARE(render(delivered), render(played));
        const DrawingJournal::Header header =
            DrawingJournal::decodeHeader(QByteArray::fromHex("0100a80b8010"));
        QCOMPARE(header.baseCount, 0);
        QCOMPARE(header.documentSize, QSize(1448, 2048));
    }

    void playbackKeepsPlacesOfUnknownKindsAndRejectsWhatDoesNotAddUp()
    {
        const auto a =
            std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{1, 1}}, 3.0, QColor(Qt::red));
        const auto b = std::make_shared<const EraseDrawable>(QList<QPointF>{{2, 2}}, 3.0);
        // The sticker cannot be written but still takes up a place. The second record keeps 3,
        // which adds up only if that place is counted; the list played back is then a, b, a
        // without it.
        const QList<QByteArray> records{DrawingJournal::encode({0, {a, std::make_shared<Sticker>(), b}}),
                                        DrawingJournal::encode({3, {a}})};
        const DrawableList played = DrawingJournal::replay({}, records);
        QCOMPARE(played.size(), 3);
        QCOMPARE(encoded(played[0]), encoded(a));
        QCOMPARE(encoded(played[1]), encoded(b));
        QCOMPARE(encoded(played[2]), encoded(a));
        // A base place left empty by the caller is left out too.
        QCOMPARE(DrawingJournal::replay({nullptr, a}, {DrawingJournal::encode({2, {b}})}).size(), 2);
        // One drawable in the base and a record that keeps two: this cannot add up, so it throws.
        QVERIFY_THROWS_EXCEPTION(DrawableCodecError,
                                 DrawingJournal::replay({a}, {DrawingJournal::encode({2, {b}})}));
        const DrawingJournal::Header header =
            DrawingJournal::decodeHeader(DrawingJournal::encodeHeader({7, QSize(2048, 1536)}));
        QCOMPARE(header.baseCount, 7);
        QCOMPARE(header.documentSize, QSize(2048, 1536));
    }

    // A playback stops at the first record that does not read or does not
    // add up, and keeps what the records before it made; a picture larger
    // than the reader's limit is refused from its header.
    void playbackStopsAtTheFirstUnreadableRecord_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("error");
        // 64 x 48 pixels, wider and higher than the limit of 32 that the test gives to playBack.
        QImage mask(64, 48, QImage::Format_Grayscale8);
        mask.fill(255);
        QTest::newRow("unknown kind")
            << QByteArray("\x01\x02\x01\x09\x00", 5) << "drawable record: a drawable of an unknown kind";
        // The records before it have made 2 drawables, hence the "5 drawables of 2" in the
        // message.
        QTest::newRow("keeps more than there are")
            << DrawingJournal::encode({5, {}}) << "change record: keeps 5 drawables of 2";
        // Keeps the right number, so the size of its mask is the sole reason to refuse it.
        QTest::newRow("fill mask over the limit")
            << DrawingJournal::encode(
                   {2,
                    {std::make_shared<const FillDrawable>(RegionFill::fromMask(mask, {}), QColor(Qt::red))}})
            << "drawable record: a picture of no or of an unlikely size";
    }
    void playbackStopsAtTheFirstUnreadableRecord()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, error);
        const auto a =
            std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{1, 1}}, 3.0, QColor(Qt::red));
        const auto b = std::make_shared<const EraseDrawable>(QList<QPointF>{{2, 2}}, 3.0);
        // The last record would add up if the bad one were merely skipped, and a third drawable
        // would appear. That there are 2 shows that playback stops and does not go on after the
        // bad record.
        const QList<QByteArray> records{DrawingJournal::encode({0, {a}}), DrawingJournal::encode({1, {b}}),
                                        bad, DrawingJournal::encode({2, {a}})};
        const DrawingJournal::Playback played = DrawingJournal::playBack({}, records, 32);
        QCOMPARE(played.played, 2);
        QCOMPARE(played.error, error);
        QCOMPARE(played.drawables.size(), 2);
        QCOMPARE(encoded(played.drawables[0]), encoded(a));
        QCOMPARE(encoded(played.drawables[1]), encoded(b));
        // Within the default limit the picture reads.
        if (error.contains("picture"))
            QVERIFY(DrawingJournal::playBack({}, records).isWhole());
    }
};

QTEST_MAIN(TestDrawingJournal)
#include "tst_drawing_journal.moc"
