// The painter controller as a value holder: equality, copyWith, notification,
// the free-style convenience accessors and the selection event.
#include "painter/controllers/drawables/background/image_background_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/events/selected_object_drawable_removed_event.h"
#include "painter/controllers/painter_controller.h"
#include <QPainter>
#include <QtTest>

namespace {

// Each call makes a new object. Values compare drawables by pointer, so two strokes with the same
// point, width and colour still count as different drawables.
DrawablePtr stroke(QPointF p = {10, 10})
{
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{p}, 5.0, QColor(Qt::red));
}

BackgroundDrawablePtr background()
{
    // A new QImage of a given size has undefined pixels, so the fill must come before the image is
    // handed on.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::green);
    return ImageBackgroundDrawableGetter::backgroundDrawable(image);
}

// The least an ObjectDrawable needs to exist. The tests use it only as a selection to compare by
// pointer, so its drawing does nothing.
class TestObject : public ObjectDrawable {
public:
    TestObject() : ObjectDrawable(QPointF(1, 1)) {}

protected:
    void drawObject(QPainter &, const QSizeF &) const override {}
};

} // namespace

// Qt Test runs each private slot as one test; a slot whose name ends in _data fills the table of
// rows for the slot without that ending. The class has no fields, so no state passes from one test
// to the next.
class TestPainterController : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithTheAppSettings()
    {
        auto controller = PainterController::fromValue(PainterControllerValue(PainterSettings::create(), {}));
        QVERIFY(controller->drawables().isEmpty());
        QVERIFY(!controller->canUndo());
        QVERIFY(!controller->canRedo());
        QVERIFY(!controller->background());
        QVERIFY(controller->freeStyleMode() == FreeStyleMode::draw);
        // The number is ARGB with alpha first: FF is opaque, then red 02, green 84 and blue C7.
        // The u suffix matches the unsigned QRgb type, since QCOMPARE wants the same type on both
        // sides.
        QCOMPARE(controller->freeStyleColor().rgba(), 0xFF0284C7u);
        QCOMPARE(controller->freeStyleStrokeWidth(), 5.0);
        const ScaleSettings &scale = controller->settings()->scale();
        QVERIFY(scale.enabled);
        QCOMPARE(scale.minScale, 1.0);
        QCOMPARE(scale.maxScale, 5.0);
        QVERIFY(controller->transformation().isIdentity());
        QCOMPARE(controller->settings()->text().textStyle.fontSize, 14.0);
        QVERIFY(controller->settings()->object().layoutAssist.hapticFeedback ==
                HapticFeedbackSettings::medium);
        // Desktop: no enlarged controls, scale and rotation controls shown.
        QVERIFY(!controller->settings()->object().enlargeControlsResolver());
        // The resolvers are functions, so the test has to call them to get the flag; testing the
        // function object itself would only tell whether one is set.
        QVERIFY(controller->settings()->object().showScaleRotationControlsResolver());
        auto other = PainterController::fromValue(controller->value());
        // The key belongs to the controller and not to its value: a second controller made from
        // the very same value must get another one.
        QVERIFY(other->painterKey() != controller->painterKey());
    }

    // Two values are equal when they hold the same settings record and the same drawable pointers
    // in the same order, and agree on the background. Each check below changes one of these parts
    // and leaves the others alone.
    void equalityComparesByIdentity()
    {
        const PainterSettingsPtr settings = PainterSettings::create();
        const DrawablePtr a = stroke(), b = stroke();
        const PainterControllerValue value(settings, {a, b});

        // Another list object holding the same drawables: equal.
        QVERIFY(value == PainterControllerValue(settings, DrawableList{a, b}));
        // Equal values must hash alike, or a QHash or QSet would miss a key it holds.
        QCOMPARE(qHash(value), qHash(PainterControllerValue(settings, DrawableList{a, b})));
        // Equal-looking but distinct drawables, order, length: not equal.
        QVERIFY(value != PainterControllerValue(settings, {a, stroke()}));
        QVERIFY(value != PainterControllerValue(settings, {b, a}));
        QVERIFY(value != PainterControllerValue(settings, {a}));
        // Equal-looking but distinct settings records: not equal.
        QVERIFY(value != PainterControllerValue(settings->copyWith(), {a, b}));
        // The null settings and the empty optional keep both parts as they are, so only the
        // background, none before and one now, can make the two differ.
        QVERIFY(value != value.copyWith(nullptr, std::nullopt, background()));
    }

    // The list read from a value belongs to the reader: appending to it gives the reader two
    // drawables, while the value still holds one.
    void drawablesReadIsACopy()
    {
        const DrawablePtr a = stroke();
        PainterControllerValue value(PainterSettings::create(), {a});
        DrawableList read = value.drawables();
        read.append(stroke());
        QCOMPARE(value.drawableCount(), 1);
        QCOMPARE(value.drawables().first(), a);
    }

    // withLastDrawable swaps the last entry in a new value: from a, b, c it makes a, b, d, and the
    // first value still reads a, b, c.
    void replacingTheLastDrawableLeavesTheOriginalAlone()
    {
        const PainterSettingsPtr settings = PainterSettings::create();
        const DrawablePtr a = stroke(), b = stroke(), c = stroke(), d = stroke();
        const ObjectDrawablePtr selection = std::make_shared<TestObject>();
        const PainterControllerValue value(settings, {a, b, c}, nullptr, selection);

        const PainterControllerValue next = value.withLastDrawable(d);
        QCOMPARE(value.drawables(), (DrawableList{a, b, c}));
        QCOMPARE(next.drawables(), (DrawableList{a, b, d}));
        QCOMPARE(next.drawableCount(), 3);
        QCOMPARE(next.selectedObjectDrawable(), selection);
        QVERIFY(next != value);
        // The same drawing given whole: equal, same hash.
        const PainterControllerValue whole(settings, {a, b, d}, nullptr, selection);
        // A value must not show how it was made: one reached by a swap and one built from the full
        // list are equal and hash alike.
        QVERIFY(next == whole);
        QCOMPARE(qHash(next), qHash(whole));
        // The drawables before the last are shared with the original.
        QCOMPARE(next.settledDrawables().constData(), value.settledDrawables().constData());
        QCOMPARE(next.lastDrawable(), d);
        // Without a second argument the selection was kept above; an explicit nullptr clears it.
        QVERIFY(!value.withLastDrawable(d, nullptr).selectedObjectDrawable());
    }

    // Runs a fixed series of strokes, undos and redos, and records after each step both the value
    // and the list read at that moment. Only after the last step are they compared, so a later
    // step that overwrote shared storage would show up in an earlier value.
    void everyValueOfAHistoryKeepsItsDrawables()
    {
        // Values of one drawing share where their drawables are kept: an
        // undo, a redo or a new stroke after an undo never changes what an
        // earlier value holds, and values that begin alike say so.
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        QList<PainterControllerValue> values;
        QList<DrawableList> seen;
        int strokes = 0;
        // a: a new stroke, u: undo, r: redo
        for (const QChar c : QStringLiteral("aaaaauuraauuuaaruuuuuurrrraaa")) {
            if (c == u'a')
                controller.addDrawables({stroke(QPointF(++strokes, 0))});
            else if (c == u'u')
                controller.undo();
            else
                controller.redo();
            values.append(controller.value());
            seen.append(controller.drawables());
        }
        for (qsizetype i = 0; i < values.size(); ++i) {
            QCOMPARE(values.at(i).drawables(), seen.at(i));
            // Starting at 0 takes each pair in both orders and each value with itself, so
            // commonPrefix must be symmetric and give the full length for a value against itself.
            for (qsizetype j = 0; j < values.size(); ++j) {
                const DrawableList &a = seen.at(i), &b = seen.at(j);
                qsizetype common = 0;
                // The length test comes first, so at() is never asked for an entry past the end of
                // the shorter list; with an empty list the count stays 0.
                while (common < qMin(a.size(), b.size()) && a.at(common) == b.at(common))
                    ++common;
                QCOMPARE(values.at(i).commonPrefix(values.at(j)), common);
                // The steps change nothing but the drawables, so here two values are equal exactly
                // when their lists are.
                QCOMPARE(values.at(i) == values.at(j), a == b);
            }
        }
    }

    void copyWithKeepsClearsOrSets_data()
    {
        // Both columns are indexes into the three-entry arrays of the test, so a row may only hold
        // 0, 1 or 2.
        QTest::addColumn<int>("backgroundCase"); // 0 keep, 1 clear, 2 set
        QTest::addColumn<int>("selectionCase");
        QTest::newRow("keep both") << 0 << 0;
        QTest::newRow("clear both") << 1 << 1;
        QTest::newRow("set both") << 2 << 2;
        QTest::newRow("clear background, keep selection") << 1 << 0;
        QTest::newRow("set background, clear selection") << 2 << 1;
    }

    void copyWithKeepsClearsOrSets()
    {
        QFETCH(int, backgroundCase);
        QFETCH(int, selectionCase);
        const BackgroundDrawablePtr oldBackground = background(), newBackground = background();
        const ObjectDrawablePtr oldSelection = std::make_shared<TestObject>(),
                                newSelection = std::make_shared<TestObject>();
        const PainterControllerValue value(PainterSettings::create(), {stroke()}, oldBackground,
                                           oldSelection);

        // A null pointer is a real argument that clears the field, so keeping it needs a pointer
        // of its own, the placeholder. The order of entries must match the case numbers and the
        // arrays of expected results below.
        const BackgroundDrawablePtr backgroundArgs[] = {PainterControllerValue::keepBackground(), nullptr,
                                                        newBackground};
        const ObjectDrawablePtr selectionArgs[] = {PainterControllerValue::keepSelectedObjectDrawable(),
                                                   nullptr, newSelection};
        const PainterControllerValue copy = value.copyWith(
            nullptr, std::nullopt, backgroundArgs[backgroundCase], selectionArgs[selectionCase]);

        const BackgroundDrawablePtr expectedBackground[] = {oldBackground, nullptr, newBackground};
        const ObjectDrawablePtr expectedSelection[] = {oldSelection, nullptr, newSelection};
        QCOMPARE(copy.background(), expectedBackground[backgroundCase]);
        QCOMPARE(copy.selectedObjectDrawable(), expectedSelection[selectionCase]);
        QCOMPARE(copy.settings(), value.settings());
        QCOMPARE(copy.drawables(), value.drawables());
    }

    // setValue emits valueChanged only if the new value differs from the present one. A copy with
    // a list that holds the same drawables is equal too, so the first two writes are silent.
    void copyWithoutArgumentsIsEqualAndNotifiesNobody()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {stroke()}));
        QSignalSpy spy(&controller, &PainterController::valueChanged);
        QVERIFY(controller.value().copyWith() == controller.value());
        controller.setValue(controller.value().copyWith());
        controller.setValue(controller.value().copyWith(nullptr, controller.drawables()));
        QCOMPARE(spy.count(), 0);
        // An empty list is not the same as no list: std::nullopt would keep the stroke, while this
        // removes it, and so the write is announced.
        controller.setValue(controller.value().copyWith(nullptr, DrawableList{}));
        QCOMPARE(spy.count(), 1);
    }

    // The placeholders only mark an argument as not given. Drawing one throws, so one that ended
    // up in a drawing would be noticed at once instead of painting nothing.
    void placeholdersFailWhenDrawn()
    {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // QFAIL is reached only if draw returns normally; the expected exception jumps past it to
        // the handler, which checks the whole message.
        try {
            PainterControllerValue::keepBackground()->draw(painter, QSizeF(4, 4));
            QFAIL("drawing the background placeholder must fail");
        } catch (const UnimplementedError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("This background drawable is only to hold the default value "
                                    "in the PainterControllerValue copyWith method, and must not "
                                    "be used otherwise."));
        }
        try {
            PainterControllerValue::keepSelectedObjectDrawable()->draw(painter, QSizeF(4, 4));
            QFAIL("drawing the object placeholder must fail");
        } catch (const UnimplementedError &error) {
            QCOMPARE(error.message(),
                     QStringLiteral("This object drawable is only to hold the default value in "
                                    "the PainterControllerValue copyWith method, and must not be "
                                    "used otherwise."));
        }
        // A placeholder handed to the constructor is not stored.
        const PainterControllerValue value(PainterSettings::create(), {},
                                           PainterControllerValue::keepBackground(),
                                           PainterControllerValue::keepSelectedObjectDrawable());
        // The constructor turns a placeholder into no background or no selection, so painting the
        // value can't run into the exceptions above.
        QVERIFY(!value.background());
        QVERIFY(!value.selectedObjectDrawable());
    }

    void listenersRunInOrderBeforeTheWriteReturns()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        QStringList calls;
        // The listener reads the controller while it is being called, so the text "first:1" shows
        // that the new value is already in place by then.
        controller.addListener(
            [&] { calls << "first:" + QString::number(controller.value().drawableCount()); });
        const auto second = controller.addListener([&] { calls << "second"; });
        controller.addDrawables({stroke()});
        QCOMPARE(calls, (QStringList{"first:1", "second"}));

        // Removal goes by what addListener returned, and must leave the first listener working.
        controller.removeListener(second);
        calls.clear();
        controller.setFreeStyleColor(Qt::blue);
        // The colour write calls the listener but adds no drawable, so the count in the text is
        // still 1.
        QCOMPARE(calls, QStringList{"first:1"});

        // After dispose the controller still accepts a write, but no listener hears of it.
        controller.dispose();
        calls.clear();
        controller.addDrawables({stroke()});
        QVERIFY(calls.isEmpty());
    }

    void settingWritesAlwaysNotify_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("mode") << 0;
        QTest::newRow("color") << 1;
        QTest::newRow("width") << 2;
    }

    // Unlike setValue, the free-style setters announce a write even when it sets what is already
    // there. Each row writes one field twice, first its default and then another value, and
    // expects one notification for each write.
    void settingWritesAlwaysNotify()
    {
        QFETCH(int, field);
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        const PainterSettingsPtr before = controller.settings();
        QSignalSpy spy(&controller, &PainterController::valueChanged);
        // The value already set: still one notification, new settings records.
        if (field == 0)
            controller.setFreeStyleMode(FreeStyleMode::draw);
        else if (field == 1)
            controller.setFreeStyleColor(QColor::fromRgba(0xFF0284C7));
        else
            controller.setFreeStyleStrokeWidth(5.0);
        QCOMPARE(spy.count(), 1);
        QVERIFY(controller.settings() != before);
        // Settings are no step of the drawing: an undo after a change of mode, colour or width
        // must have nothing to take back.
        QVERIFY(!controller.canUndo());

        if (field == 0)
            controller.setFreeStyleMode(FreeStyleMode::erase);
        else if (field == 1)
            controller.setFreeStyleColor(QColor::fromRgba(0x80FF0000));
        else
            controller.setFreeStyleStrokeWidth(12.0);
        QCOMPARE(spy.count(), 2);
        // Only that field changed.
        const FreeStyleSettings &freeStyle = controller.freeStyleSettings();
        QVERIFY(freeStyle.mode == (field == 0 ? FreeStyleMode::erase : FreeStyleMode::draw));
        // The colour written is half transparent red, with alpha 0x80, or 128 of 255. The full
        // ARGB value is compared, so a setter that dropped the alpha would fail here.
        QCOMPARE(freeStyle.color.rgba(), field == 1 ? 0x80FF0000u : 0xFF0284C7u);
        QCOMPARE(freeStyle.strokeWidth, field == 2 ? 12.0 : 5.0);
        QVERIFY(!controller.canUndo());
    }

    // Setting a background notifies once but leaves both undo and redo empty, so an undo can't
    // take it away; it is removed by setting nullptr.
    void backgroundIsNotRecordedInTheHistory()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        QSignalSpy spy(&controller, &PainterController::valueChanged);
        const BackgroundDrawablePtr bg = background();
        controller.setBackground(bg);
        QCOMPARE(controller.background(), bg);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!controller.canUndo());
        QVERIFY(!controller.canRedo());
        controller.setBackground(nullptr);
        QVERIFY(!controller.background());
    }

    void deselectSendsAnEventOnlyWhenSomethingIsSelected()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        QSignalSpy changes(&controller, &PainterController::valueChanged);
        QList<PainterEventPtr> events;
        // Sender and receiver live in the same thread, so the lambda runs during the emit and the
        // list is filled by the time deselectObjectDrawable returns.
        connect(&controller, &PainterController::eventSent, this,
                [&](const PainterEventPtr &event) { events.append(event); });

        // With nothing selected the call must be silent: no change of value and no event.
        controller.deselectObjectDrawable();
        QCOMPARE(changes.count(), 0);
        QVERIFY(events.isEmpty());

        // The arguments go by position, so the background has to be given its placeholder to reach
        // the selection; a nullptr there would clear it.
        controller.setValue(controller.value().copyWith(
            nullptr, std::nullopt, PainterControllerValue::keepBackground(), std::make_shared<TestObject>()));
        QCOMPARE(changes.count(), 1);
        controller.deselectObjectDrawable();
        QCOMPARE(changes.count(), 2);
        QVERIFY(!controller.selectedObjectDrawable());
        QCOMPARE(events.size(), 1);
        // The comparison is between pointers, so the event sent must be the one shared instance
        // and not a new object of the same type.
        QCOMPARE(events.first(), PainterEventPtr(SelectedObjectDrawableRemovedEvent::instance()));
    }

    // The text is the type name, a dot and the value name. It is spelled out here, so a change to
    // either name in the output fails the test.
    void textForms()
    {
        QCOMPARE(toString(FreeStyleMode::erase), QStringLiteral("FreeStyleMode.erase"));
        QCOMPARE(toString(FreeStyleMode::none), QStringLiteral("FreeStyleMode.none"));
        QCOMPARE(toString(HapticFeedbackSettings::medium), QStringLiteral("HapticFeedbackSettings.medium"));
        QCOMPARE(toString(ObjectDrawableAssist::rotation), QStringLiteral("ObjectDrawableAssist.rotation"));
    }
};

// Defines main, which makes the application object and runs the slots. The class is declared in a
// .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestPainterController)
#include "tst_painter_controller.moc"
