// Undoable actions: one history entry per gesture, merging rules, undo/redo
// and the action errors.
#include "painter/controllers/actions/add_drawables_action.h"
#include "painter/controllers/actions/grouped_action.h"
#include "painter/controllers/actions/merge_drawables_action.h"
#include "painter/controllers/actions/replace_drawable_action.h"
#include "painter/controllers/drawables/path/erase_drawable.h"
#include "painter/controllers/drawables/path/free_style_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/stroke_builder.h"
#include <QtTest>

namespace {

// The points of a stroke as a list, for comparisons.
QList<QPointF> pointsOf(const PathDrawable &path)
{
    // QCOMPARE needs operator==, which std::span does not have, so the points are copied out of
    // the path into a list.
    const std::span<const QPointF> points = path.points();
    return QList<QPointF>(points.begin(), points.end());
}

DrawablePtr stroke(qreal x = 10)
{
    // Every call makes a new object, and drawables are compared by pointer. Two strokes with the
    // same x are therefore still different, and an equal list means that the very same objects are
    // in it.
    return std::make_shared<const FreeStyleDrawable>(QList<QPointF>{{x, x}}, 5.0, QColor(Qt::red));
}

// A controller with the free-style input logic the painter view uses.
struct Fixture {
    // Must stay declared before `input`, which takes its address: members are built in this order
    // and destroyed in reverse.
    PainterController controller{PainterControllerValue(PainterSettings::create(), {})};
    // The identity mapping stores pointer positions unchanged, so a test can compare a stroke's
    // points directly with those it dragged.
    StrokeBuilder input{&controller, [](QPointF p) { return p; }, nullptr};

    // The first point is the press and each further one a move, while the release carries no
    // position. A list of n points thus gives a stroke of n points, and a single point is a tap.
    // The list must not be empty, as first() needs an element.
    void drag(const QList<QPointF> &points)
    {
        input.handleDragDown(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            input.handleDragUpdate(points.at(i));
        input.handleDragUp();
    }
};

// The last position is repeated on purpose: if equal neighbours were dropped, the stroke would
// have three points instead of four.
const QList<QPointF> kDrag{{10, 10}, {20, 15}, {30, 30}, {30, 30}};

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot of the same name then runs once for each row. Every test builds its own controller, so no
// history carries over.
class TestPainterHistory : public QObject {
    Q_OBJECT
private slots:
    void drawGestureIsOneEntry()
    {
        Fixture f;
        const DrawablePtr before = stroke();
        // An entry from before the gesture shows that the gesture neither merges into it nor adds
        // one entry per point: the count goes from 1 to 2, where four separate points would make
        // it 5.
        f.controller.addDrawables({before});
        f.drag(kDrag);

        QCOMPARE(f.controller.performedActions().size(), size_t(2));
        // The newest action stands at the back. The cast gives null for any other kind of action,
        // which the next check catches.
        auto entry = std::dynamic_pointer_cast<AddDrawablesAction>(f.controller.performedActions().back());
        QVERIFY(entry);
        QVERIFY(entry->isPerformed());
        const DrawableList drawn = f.controller.drawables();
        QCOMPARE(drawn.size(), 2);
        QCOMPARE(entry->drawables(), DrawableList{drawn.last()});
        // Every move added a point, also two moves to the same position.
        auto path = std::dynamic_pointer_cast<const FreeStyleDrawable>(drawn.last());
        QCOMPARE(pointsOf(*path), kDrag);

        f.controller.undo();
        QCOMPARE(f.controller.drawables(), DrawableList{before});
        QVERIFY(f.controller.canRedo());
        f.controller.redo();
        QCOMPARE(f.controller.drawables(), drawn); // the same stroke object is back
        QVERIFY(!f.controller.canRedo());
    }

    void longStrokeOnALongDrawing()
    {
        Fixture f;
        DrawableList drawing;
        for (int i = 0; i < 200; ++i)
            drawing.append(stroke(i));
        f.controller.addDrawables(drawing);
        // This copy is compared again after the stroke and after undo. It would differ if drawing
        // changed shared data in place instead of making a new value.
        const PainterControllerValue before = f.controller.value();

        // Values seen by a listener mid-stroke keep the stroke as it was then.
        QList<PainterControllerValue> seen;
        f.controller.addListener([&] { seen.append(f.controller.value()); });
        QList<QPointF> points;
        // x wraps round after 97 points while y keeps growing, so no two points are equal and a
        // lost or swapped one shows in the comparison.
        for (int i = 0; i < 500; ++i)
            points.append(QPointF(i % 97, i / 3.0));
        f.drag(points);

        QCOMPARE(before.drawables(), drawing);
        const DrawableList drawn = f.controller.drawables();
        QCOMPARE(drawn.size(), 201);
        QCOMPARE(drawn.first(200), drawing);
        QCOMPARE(pointsOf(*std::dynamic_pointer_cast<const PathDrawable>(drawn.last())), points);
        // The press and 499 moves notify at least once each. More is allowed, since ending the
        // stroke may notify too.
        QVERIFY(seen.size() >= 500);
        // The value at index k was taken after k moves, so it holds k + 1 points: 1 at the press,
        // 11 at index 10 and 500 at index 499.
        for (qsizetype k : {qsizetype(0), qsizetype(10), qsizetype(499)}) {
            const DrawableList then = seen.at(k).drawables();
            QCOMPARE(then.first(200), drawing);
            QCOMPARE(std::dynamic_pointer_cast<const PathDrawable>(then.last())->pointCount(), k + 1);
        }

        QCOMPARE(f.controller.performedActions().size(), size_t(2));
        f.controller.undo();
        // Compares the whole controller value, not just its drawables, so undo must leave nothing
        // else changed either.
        QVERIFY(f.controller.value() == before);
        QCOMPARE(f.controller.drawables(), drawing);
        f.controller.redo();
        QCOMPARE(f.controller.drawables(), drawn);
    }

    void eraseGestureIsOneFlatStroke_data()
    {
        QTest::addColumn<int>("strokesBefore");
        QTest::newRow("over two strokes") << 2;
        QTest::newRow("on an empty drawing") << 0;
    }

    void eraseGestureIsOneFlatStroke()
    {
        // An erase stroke lies in the list like any stroke: nothing is
        // regrouped, and undo gives back the list element for element.
        QFETCH(int, strokesBefore);
        Fixture f;
        // The strokes start at (5, 5) and (45, 5) and both end at (50, 50). With a count of 0 the
        // loop does nothing and the drawing stays empty.
        for (int i = 0; i < strokesBefore; ++i)
            f.drag({{5.0 + 40 * i, 5}, {50, 50}});
        const DrawableList before = f.controller.drawables();
        // Two drags give 2 entries and the empty row 0, so after the erase gesture there must be 3
        // or 1.
        const size_t entries = f.controller.performedActions().size();

        f.controller.setFreeStyleMode(FreeStyleMode::erase);
        f.drag(kDrag);

        QCOMPARE(f.controller.performedActions().size(), entries + 1);
        auto add = std::dynamic_pointer_cast<AddDrawablesAction>(f.controller.performedActions().back());
        QVERIFY(add);
        const DrawableList after = f.controller.drawables();
        QCOMPARE(after.size(), before.size() + 1);
        // The strokes under the eraser are still the same objects in the same places, because
        // erasing only appends.
        QCOMPARE(after.first(before.size()), before);
        auto erase = std::dynamic_pointer_cast<const EraseDrawable>(after.last());
        QVERIFY(erase);
        QCOMPARE(pointsOf(*erase), kDrag);
        QCOMPARE(add->drawables(), DrawableList{erase});

        f.controller.undo();
        QCOMPARE(f.controller.drawables(), before);
        f.controller.redo();
        QCOMPARE(f.controller.drawables(), after); // the same erase stroke object
        f.controller.undo();
        QCOMPARE(f.controller.drawables(), before);
        // In the empty row the erase stroke was the only entry, so nothing is left to undo. In the
        // other row the two drawn strokes remain.
        QCOMPARE(f.controller.canUndo(), strokesBefore > 0);
    }

    void newActionClearsRedo()
    {
        Fixture f;
        f.drag({{1, 1}, {2, 2}});
        const DrawableList a = f.controller.drawables();
        f.drag({{5, 5}, {6, 6}});
        f.controller.undo();
        QVERIFY(f.controller.canRedo());
        // A tap is enough to make an entry. It takes the place of the undone second stroke, so the
        // list again has two drawables, the first of them untouched.
        f.drag({{9, 9}});
        QVERIFY(!f.controller.canRedo());
        QCOMPARE(f.controller.drawables().size(), 2);
        QCOMPARE(f.controller.drawables().first(), a.first());
    }

    void undoRedoWithNothingToDoNotifyNobody()
    {
        Fixture f;
        // The spy stores each emission of valueChanged, so a count of 0 means that listeners were
        // not called at all.
        QSignalSpy spy(&f.controller, &PainterController::valueChanged);
        f.controller.undo();
        f.controller.redo();
        QCOMPARE(spy.count(), 0);
    }

    void replacingAMissingDrawableRecordsNothing()
    {
        Fixture f;
        f.drag({{1, 1}});
        f.drag({{2, 2}});
        f.controller.undo();
        // Created after the set-up, so the changes made by the two drags and the undo are not
        // counted.
        QSignalSpy spy(&f.controller, &PainterController::valueChanged);
        // Neither of these fresh strokes is in the drawing, so there is nothing to replace. A
        // refused call must leave both sides of the history alone: one performed entry, and the
        // undone one still there to redo.
        QVERIFY(!f.controller.replaceDrawable(stroke(), stroke(), false));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(f.controller.performedActions().size(), size_t(1));
        QVERIFY(f.controller.canRedo());
    }

    void replaceMergesIntoTheAddition()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        const DrawablePtr a = stroke(1), b = stroke(2), b2 = stroke(3);
        controller.addDrawables({a, b});
        QVERIFY(controller.replaceDrawable(b, b2, false));
        QCOMPARE(controller.performedActions().size(), size_t(1));
        auto add = std::dynamic_pointer_cast<AddDrawablesAction>(controller.performedActions().back());
        QVERIFY(add);
        // `b` was the last drawable added, so the addition is rewritten to hold `b2` in its place.
        // One undo then takes back both steps.
        QCOMPARE(add->drawables(), (DrawableList{a, b2}));
        controller.undo();
        QVERIFY(controller.drawables().isEmpty());
    }

    void replaceOfANonLastDrawableGroups()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        const DrawablePtr a = stroke(1), b = stroke(2), a2 = stroke(3);
        controller.addDrawables({a, b});
        // `a` is not the last drawable, so this replacement does not fold into the addition. Both
        // actions are kept as the members of one group, which is still a single entry.
        QVERIFY(controller.replaceDrawable(a, a2, false));
        QCOMPARE(controller.performedActions().size(), size_t(1));
        auto group = std::dynamic_pointer_cast<GroupedAction>(controller.performedActions().back());
        QVERIFY(group);
        QVERIFY(group->isPerformed());
        QCOMPARE(group->actions().size(), 2);
        // The members stand in the order they were performed: the replacement needs `a` to have
        // been added first.
        QVERIFY(std::dynamic_pointer_cast<AddDrawablesAction>(group->actions().at(0)));
        QVERIFY(std::dynamic_pointer_cast<ReplaceDrawableAction>(group->actions().at(1)));
        QCOMPARE(group->toString(),
                 QStringLiteral("GroupedAction: [AddDrawablesAction, ReplaceDrawableAction]"));
        QCOMPARE(controller.drawables(), (DrawableList{a2, b}));
        controller.undo();
        QVERIFY(controller.drawables().isEmpty());
        controller.redo();
        QCOMPARE(controller.drawables(), (DrawableList{a2, b}));
    }

    void consecutiveReplacementsMergeIntoOne()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        const DrawablePtr a = stroke(1), b = stroke(2), c = stroke(3);
        controller.addDrawables({a});
        // With true as the last argument the replacement stays an entry of its own. The next one,
        // with false, merges into it, which leaves two entries rather than three or one.
        QVERIFY(controller.replaceDrawable(a, b, true));
        QVERIFY(controller.replaceDrawable(b, c, false));
        QCOMPARE(controller.performedActions().size(), size_t(2));
        auto replace = std::dynamic_pointer_cast<ReplaceDrawableAction>(controller.performedActions().back());
        QVERIFY(replace);
        // The merged action leads from `a` straight to `c`. The stroke `b` in between is
        // forgotten, and a single undo brings back `a`.
        QCOMPARE(replace->oldDrawable(), a);
        QCOMPARE(replace->newDrawable(), c);
        controller.undo();
        QCOMPARE(controller.drawables(), DrawableList{a});
    }

    void groupedMergeTakesApartNestedGroups()
    {
        // A grouped action merged onto a grouped one: its first member merges
        // with the other's last, no nesting.
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        const DrawablePtr a = stroke(1), b = stroke(2), b2 = stroke(3), c = stroke(4);
        auto merge = std::make_shared<MergeDrawablesAction>();
        auto addB = std::make_shared<AddDrawablesAction>(DrawableList{b});
        controller.addDrawables({a});
        // From here the actions are performed directly on the controller, not through its history,
        // so that the test can merge them by hand.
        merge->perform(controller);
        addB->perform(controller);
        // merge() is called on the later action with the earlier one as its argument. The result
        // is a group of the merge and the addition of `b`.
        auto previous = addB->merge(merge);
        auto replace = std::make_shared<ReplaceDrawableAction>(b, b2);
        auto addC = std::make_shared<AddDrawablesAction>(DrawableList{c});
        QVERIFY(replace->perform(controller));
        addC->perform(controller);
        auto next = addC->merge(replace);
        // The groups are [merge, add b] and [replace b by b2, add c]. The replacement folds into
        // the addition next to it, so four actions become three members: merge, add b2, add c.
        auto merged = std::dynamic_pointer_cast<GroupedAction>(next->merge(previous));
        QVERIFY(merged);
        QCOMPARE(merged->toString(),
                 QStringLiteral("GroupedAction: [MergeDrawablesAction, AddDrawablesAction, "
                                "AddDrawablesAction]"));
        auto added = std::dynamic_pointer_cast<AddDrawablesAction>(merged->actions().at(1));
        QCOMPARE(added->drawables(), DrawableList{b2});
        // Undoing the group takes back all of its members, down to the same object `a` that was
        // there before the merge.
        merged->unperform(controller);
        QCOMPARE(controller.drawables(), DrawableList{a});
    }

    void errors()
    {
        PainterController controller(PainterControllerValue(PainterSettings::create(), {}));
        auto add = std::make_shared<AddDrawablesAction>(DrawableList{stroke()});
        try {
            add->unperform(controller);
            // Reached only if nothing was thrown: QFAIL records the failure and returns from the
            // test.
            QFAIL("unperforming an action that was not performed must fail");
        } catch (const NotPerformedError &error) {
            QCOMPARE(error.toString(), QStringLiteral("ControllerActionException: This action cannot be "
                                                      "un-performed because it wasn't performed."));
            QCOMPARE(QString::fromUtf8(error.what()), error.toString());
        }
        try {
            // `add` is still unperformed after the failed call above, so merging is refused as
            // well.
            add->merge(std::make_shared<AddDrawablesAction>(DrawableList{}));
            QFAIL("merging unperformed actions must fail");
        } catch (const NotPerformedError &) {
        }
        add->perform(controller);
        try {
            add->perform(controller);
            QFAIL("performing twice must fail");
        } catch (const AlreadyPerformedError &error) {
            QCOMPARE(error.toString(),
                     QStringLiteral("ControllerActionException: This action cannot be performed "
                                    "or merged because it already has been performed."));
        }
        // The refused second call added nothing, so there is still one drawable.
        QCOMPARE(controller.value().drawableCount(), 1);
        // Grouped members are checked one by one.
        auto group = std::make_shared<GroupedAction>(QList<ControllerActionPtr>{add});
        QVERIFY_THROWS_EXCEPTION(AlreadyPerformedError, group->perform(controller));
    }
};

// The class uses Q_OBJECT in a .cpp file, so its moc output has to be included here. Without it
// the meta-object is undefined at link time.
QTEST_MAIN(TestPainterHistory)
#include "tst_painter_history.moc"
