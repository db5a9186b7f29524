// The fill on the coloring screen: the tool as the user reaches it, what a
// click fills on screen and in what is saved, the history, the eraser, the
// gap-closing slider, Alt+click colour picking and the page analysis kept
// for the page.
#include "app/helper/recent_colours.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "app/modules/widgets/memory_image_widget.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "app/modules/widgets/paint/page_line_analysis.h"
#include "app/modules/widgets/paint/paint_content_loader.h"
#include "app/modules/widgets/paint_widget.h"
#include "app/providers/draft_image_provider.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/drawables/fill/fill_drawable.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"
#include "support/app_texts.h"
#include "support/test_support.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {
// A 1024 x 1024 page (the document is twice that): a closed ring on the
// left, on the right a ring with a gap of about 4 page pixels (8 in the
// document) at its top. Anti-aliased lines, on transparency or on white.
QImage ringsPage(bool onWhite)
{
    QImage page(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    page.fill(onWhite ? Qt::white : Qt::transparent);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(QPointF(280, 512), 200, 200);
    // Qt's angles: 1/16 degree, counter-clockwise from three o'clock.
    p.drawArc(QRectF(550, 312, 400, 400), (90 + 1) * 16 - 8, (360 - 1.2) * 16);
    return page;
}

// A slanting leaf in thick lines on white, 1024 x 1024, with sharp tips.
QPainterPath leafOutline()
{
    QPainterPath leaf(QPointF(200, 780));
    leaf.quadTo(QPointF(440, 410), QPointF(840, 240));
    leaf.quadTo(QPointF(600, 610), QPointF(200, 780));
    return leaf;
}
QImage leafPage()
{
    QImage page(1024, 1024, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 5));
    p.drawPath(leafOutline());
    return page;
}

// Document points (the document is 2048 x 2048).
const QPointF kInsideClosed(560, 1024);
const QPointF kOutside(1024, 200);
const QPointF kInsideGapped(1500, 1024);
} // namespace

class TestColoringFill : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ScreenFrame> m_frame;
    Router *router() { return m_frame->router(); }

    PaintWidget *openPage(qint64 id, bool onWhite = false)
    {
        // The same picture each time, as the image loader hands out a page
        // it holds.
        static const QImage pages[2] = {ringsPage(false), ringsPage(true)};
        const QImage page = pages[onWhite ? 1 : 0];
        // One coloring screen at a time, as the app opens them.
        if (qobject_cast<PaintWidget *>(router()->currentPage()))
            router()->back();
        router()->to<PaintWidget>([page, id] { return new PaintWidget(new MemoryImageWidget(page), id); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        if (screen)
            screen->applyBackground(QImage(1024, 1024, QImage::Format_RGB32));
        return screen;
    }
    static QPoint viewAt(PaintWidget *screen, QPointF document)
    {
        return screen->painterView()->toViewCoordinates(document).toPoint();
    }
    static void click(PaintWidget *screen, QPointF document, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(screen->painterView(), Qt::LeftButton, modifiers, viewAt(screen, document));
    }
    // What the screen shows at a document point.
    static QColor shownAt(PaintWidget *screen, QPointF document)
    {
        QuilloPainter *view = screen->painterView();
        const QImage shot = view->grab().toImage();
        return shot.pixelColor((QPointF(viewAt(screen, document)) * shot.devicePixelRatio()).toPoint());
    }
    static QColor renderedAt(PaintWidget *screen, QPointF document)
    {
        return screen->document().renderPicture().pixelColor(document.toPoint());
    }

private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    void init()
    {
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(900, 800);
        m_frame->show();
        router()->addRoute({"/home", [] { return new QLabel("home"); }, nullptr});
        router()->toNamed("/home");
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup() { m_frame.reset(); }

    void clickFillsTheRegionAsOneHistoryEntry_data()
    {
        QTest::addColumn<bool>("onWhite");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("lines on transparency, the button") << false << false << QColor(0xE5, 0x39, 0x35);
        QTest::newRow("lines on white, the F key") << true << true << QColor(0x43, 0xA0, 0x47);
        QTest::newRow("half transparent colour") << false << true << QColor(0, 0, 255, 128);
    }
    void clickFillsTheRegionAsOneHistoryEntry()
    {
        QFETCH(bool, onWhite);
        QFETCH(bool, byKey);
        QFETCH(QColor, colour);
        PaintWidget *screen = openPage(100, onWhite);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->controller()->setFreeStyleColor(colour);
        if (byKey)
            QTest::keyClick(screen, Qt::Key_F);
        else
            screen->fillButton()->click();
        QCOMPARE(toString(screen->controller()->freeStyleMode()), QString("FreeStyleMode.fill"));
        // The panel offers the gap closing instead of the width.
        QVERIFY(screen->gapSlider()->isVisible());
        QVERIFY(!screen->strokeSlider()->isVisible());
        QCOMPARE(screen->gapSlider()->value(), 10);
        QCOMPARE(screen->gapSlider()->maximum(), 30);
        QCOMPARE(screen->strokeLabel()->text(), QString("10"));
        QVERIFY(screen->strokePanel()->findChild<QLabel *>()->text() == QString("Close Gaps"));

        // A press and a drag out of the ring: one fill, nothing else.
        const QColor before = shownAt(screen, kInsideClosed);
        QuilloPainter *view = screen->painterView();
        const QPoint from = viewAt(screen, kInsideClosed);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, viewAt(screen, kOutside));
        QTest::mouseRelease(view, Qt::LeftButton, {}, viewAt(screen, kOutside));
        const DrawableList drawn = screen->controller()->drawables();
        QCOMPARE(drawn.size(), 1);
        QVERIFY(std::dynamic_pointer_cast<const FillDrawable>(drawn.first()));
        QCOMPARE(screen->controller()->performedActions().size(), std::size_t(1));

        // Seen on screen inside (over what showed there before), not
        // outside; rendered alike, alpha kept.
        const qreal a = colour.alphaF();
        const QColor shownColour = QColor::fromRgbF(colour.redF() * a + before.redF() * (1 - a),
                                                    colour.greenF() * a + before.greenF() * (1 - a),
                                                    colour.blueF() * a + before.blueF() * (1 - a));
        const QColor shown = shownAt(screen, kInsideClosed);
        QVERIFY2(qAbs(shown.red() - shownColour.red()) <= 1 &&
                     qAbs(shown.green() - shownColour.green()) <= 1 &&
                     qAbs(shown.blue() - shownColour.blue()) <= 1,
                 qPrintable(shown.name() + QStringLiteral(" for ") + shownColour.name()));
        QVERIFY(shownAt(screen, kOutside) != shownColour);
        QCOMPARE(renderedAt(screen, kOutside), QColor(Qt::white));
        QCOMPARE(screen->document().renderColourLayer().pixelColor(kInsideClosed.toPoint()).alpha(),
                 colour.alpha());
        if (colour.alpha() == 255)
            QCOMPARE(renderedAt(screen, kInsideClosed), colour);

        // Undo and redo restore exactly.
        const QImage filled = screen->document().renderPicture();
        screen->undoButton()->click();
        QCOMPARE(renderedAt(screen, kInsideClosed), QColor(Qt::white));
        QVERIFY(!screen->undoButton()->isEnabled());
        screen->redoButton()->click();
        QCOMPARE(screen->document().renderPicture(), filled);
    }

    // A picture narrower than the painting area, its lines cut off at its
    // edge: a region open at that edge fills up to it, not into the margin.
    // With inside-the-lines on (the I key), a scribble from inside the closed
    // ring out across its line colours only the ring's inside, on screen,
    // in what is saved and in the draft reopened.
    void insideTheLinesScribbleStaysInItsRingThroughSaveAndReopen()
    {
        PaintWidget *screen = openPage(410, true);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        auto *toggle = screen->strokePanel()->findChild<QToolButton *>("insideLinesButton");
        QVERIFY(toggle && toggle->isVisible() && !toggle->isChecked());
        QCOMPARE(toggle->toolTip(), QString("Stay inside the lines (I)"));
        QTest::keyClick(screen, Qt::Key_I);
        QVERIFY(screen->controller()->insideLines());
        QVERIFY(toggle->isChecked());
        const QColor red(0xE5, 0x39, 0x35);
        screen->controller()->setFreeStyleColor(red);
        screen->setFreeStyleStrokeWidth(20);
        QuilloPainter *view = screen->painterView();
        // The ring's line lies 395..405 document pixels from its centre: out
        // to 1040, short of the other ring.
        QTest::mousePress(view, Qt::LeftButton, {}, viewAt(screen, kInsideClosed));
        for (qreal x = 600; x <= 1040; x += 40)
            QTest::mouseMove(view, viewAt(screen, QPointF(x, 1024)));
        QTest::mouseRelease(view, Qt::LeftButton, {}, viewAt(screen, QPointF(1040, 1024)));

        auto expectInside = [&](PaintWidget *s) {
            const QImage picture = s->document().renderPicture();
            for (int x = 600; x <= 940; x += 10)
                QCOMPARE(picture.pixelColor(x, 1024), red);
            for (int x = 975; x <= 1060; x += 5)
                for (int dy : {-8, 0, 8})
                    QCOMPARE(picture.pixelColor(x, 1024 + dy), QColor(Qt::white));
        };
        expectInside(screen);
        QCOMPARE(shownAt(screen, QPointF(1020, 1024)), QColor(Qt::white));
        QCOMPARE(shownAt(screen, QPointF(800, 1024)), red);

        const QFuture<void> saved = screen->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
        auto opening = PaintContentLoader::readDraft(410);
        QTRY_VERIFY(opening.isFinished());
        QVERIFY(opening.result() && opening.result()->hasLayers());
        const DraftOpening draft = *opening.result();
        router()->back();
        router()->to<PaintWidget>([draft] { return new PaintWidget(draft); });
        auto *reopened = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(reopened);
        reopened->applyBackground(QImage(1024, 1024, QImage::Format_RGB32));
        QTRY_VERIFY(reopened->isContentReady());
        expectInside(reopened);
    }

    // A draft kept on a sheet of other proportions than its page's (as
    // drafts were before pages took their own) keeps its sheet: the margin
    // beside the page is a region of its own.
    void pictureEdgeBoundsItsRegions()
    {
        QImage page(512, 1024, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::transparent);
        QPainter(&page).fillRect(QRect(254, 0, 4, 1024), Qt::black);
        QImage layer(2048, 2048, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        DraftOpening draft;
        draft.id = 250;
        draft.decoded = true;
        DraftImageLayers layers;
        layers.colourLayer = TestSupport::pngOf(layer);
        layers.pagePicture = TestSupport::pngOf(page);
        draft.layers = layers;
        draft.colourLayer = layer;
        draft.picture = page;
        router()->to<PaintWidget>([draft] { return new PaintWidget(draft); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        screen->applyBackground(QImage(1024, 1024, QImage::Format_RGB32));
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        QCOMPARE(screen->document().pageRect(), QRectF(512, 0, 1024, 2048));
        screen->selectFill();
        const QColor colour = screen->controller()->freeStyleColor();
        click(screen, QPointF(700, 1024));
        QCOMPARE(renderedAt(screen, QPointF(700, 1024)), colour);
        QCOMPARE(renderedAt(screen, QPointF(520, 10)), colour);
        QCOMPARE(renderedAt(screen, QPointF(1300, 1024)), QColor(Qt::white));
        QCOMPARE(renderedAt(screen, QPointF(200, 1024)), QColor(Qt::white));
        // The margin is a region of its own.
        click(screen, QPointF(200, 1024));
        QCOMPARE(renderedAt(screen, QPointF(200, 1024)), colour);
        QCOMPARE(renderedAt(screen, QPointF(1300, 1024)), QColor(Qt::white));
    }

    // How many fills each gesture makes in fill mode: one per click or tap,
    // none for a slide or a pinch.
    void gesturesInFillMode_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("fills");
        QTest::newRow("double-click") << "double-click" << 1;
        QTest::newRow("touch tap") << "tap" << 1;
        QTest::newRow("touch slide") << "slide" << 0;
        QTest::newRow("two-finger pinch") << "pinch" << 0;
    }
    void gesturesInFillMode()
    {
        QFETCH(QString, gesture);
        QFETCH(int, fills);
        PaintWidget *screen = openPage(700);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->selectFill();
        QuilloPainter *view = screen->painterView();
        const QPoint at = viewAt(screen, kInsideClosed);
        // Nothing lies over the painting where the gestures go.
        QCOMPARE(m_frame->childAt(view->mapTo(m_frame.get(), at)), view);
        // One for the run: Qt keeps the devices it was told of.
        static QPointingDevice *const touch = QTest::createTouchDevice();
        if (gesture == "double-click") {
            // As a window gets it: a click, then the second press as a
            // double-click.
            QTest::mouseClick(view, Qt::LeftButton, {}, at);
            QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        } else if (gesture == "tap") {
            QTest::touchEvent(view, touch).press(0, at);
            QTest::touchEvent(view, touch).release(0, at);
        } else if (gesture == "slide") {
            QTest::touchEvent(view, touch).press(0, at);
            QTest::touchEvent(view, touch).move(0, at + QPoint(40, 0));
            QTest::touchEvent(view, touch).release(0, at + QPoint(40, 0));
        } else {
            QTest::touchEvent(view, touch).press(0, at);
            QTest::touchEvent(view, touch).stationary(0).press(1, at + QPoint(60, 0));
            QTest::touchEvent(view, touch).move(0, at - QPoint(20, 0)).move(1, at + QPoint(80, 0));
            QTest::touchEvent(view, touch).release(0, at - QPoint(20, 0)).release(1, at + QPoint(80, 0));
        }
        QCOMPARE(screen->controller()->drawables().size(), fills);
        QCOMPARE(int(screen->controller()->performedActions().size()), fills);
    }

    // A click before the page's lines are analysed shows a busy pointer and
    // fills once they are.
    void clickBeforeTheAnalysisWaits()
    {
        PaintWidget *screen = openPage(200);
        QVERIFY(screen);
        QTest::keyClick(screen, Qt::Key_F);
        QVERIFY(!screen->painterView()->fillTool()->analysis());
        click(screen, kInsideClosed);
        QCOMPARE(screen->painterView()->cursor().shape(), Qt::BusyCursor);
        QCOMPARE(screen->controller()->drawables().size(), 0);
        QTRY_COMPARE(screen->controller()->drawables().size(), 1);
        QVERIFY(screen->painterView()->cursor().shape() != Qt::BusyCursor);
        QCOMPARE(renderedAt(screen, kInsideClosed), screen->controller()->freeStyleColor());
    }

    void gapSliderClosesGaps_data()
    {
        QTest::addColumn<int>("gapClosing");
        QTest::addColumn<bool>("leaks");
        QTest::newRow("off: the fill runs out through the gap") << 0 << true;
        QTest::newRow("the default: stopped at the gap") << 10 << false;
        QTest::newRow("the widest") << 30 << false;
    }
    void gapSliderClosesGaps()
    {
        QFETCH(int, gapClosing);
        QFETCH(bool, leaks);
        PaintWidget *screen = openPage(300);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->selectFill();
        screen->gapSlider()->setValue(gapClosing);
        QCOMPARE(screen->controller()->fillGapClosing(), gapClosing);
        QCOMPARE(screen->strokeLabel()->text(), QString::number(gapClosing));
        const QColor colour = screen->controller()->freeStyleColor();
        click(screen, kInsideGapped);
        QCOMPARE(renderedAt(screen, kInsideGapped), colour);
        QCOMPARE(renderedAt(screen, kOutside) == colour, leaks);
        QCOMPARE(renderedAt(screen, kInsideClosed), QColor(Qt::white));
    }

    // The eraser clears a fill like a stroke; a draft keeps the fill and
    // reopens with it.
    void eraserAndDraftsTakeFillsLikeStrokes()
    {
        PaintWidget *screen = openPage(400);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->selectFill();
        screen->controller()->setFreeStyleColor(QColor(0xFF, 0x98, 0x00));
        click(screen, kInsideClosed);
        screen->toggleFreeStyleErase();
        screen->setFreeStyleStrokeWidth(20);
        QuilloPainter *view = screen->painterView();
        const QPointF erased(560, 900);
        QTest::mousePress(view, Qt::LeftButton, {}, viewAt(screen, erased - QPointF(80, 0)));
        QTest::mouseMove(view, viewAt(screen, erased));
        QTest::mouseRelease(view, Qt::LeftButton, {}, viewAt(screen, erased + QPointF(80, 0)));
        QCOMPARE(renderedAt(screen, erased), QColor(Qt::white));
        QCOMPARE(renderedAt(screen, kInsideClosed), QColor(0xFF, 0x98, 0x00));

        const QFuture<void> saved = screen->saveImageToDraft();
        QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
        auto opening = PaintContentLoader::readDraft(400);
        QTRY_VERIFY(opening.isFinished());
        QVERIFY(opening.result() && opening.result()->hasLayers());
        const DraftOpening draft = *opening.result();
        router()->back();
        router()->to<PaintWidget>([draft] { return new PaintWidget(draft); });
        auto *reopened = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(reopened);
        reopened->applyBackground(QImage(1024, 1024, QImage::Format_RGB32));
        QTRY_VERIFY(reopened->isContentReady());
        QCOMPARE(renderedAt(reopened, kInsideClosed), QColor(0xFF, 0x98, 0x00));
        QCOMPARE(renderedAt(reopened, erased), QColor(Qt::white));
        // The reopened draft fills too, over its earlier colour.
        QTRY_VERIFY(reopened->painterView()->fillTool()->analysis());
        reopened->selectFill();
        reopened->controller()->setFreeStyleColor(QColor(0x8E, 0x24, 0xAA));
        click(reopened, kInsideClosed);
        QCOMPARE(renderedAt(reopened, erased), QColor(0x8E, 0x24, 0xAA));
        DraftImageProvider::db().deleteDraftImage(400).waitForFinished();
    }

    // Alt+click picks what is drawn under the pointer, white where nothing
    // is, in any tool.
    void altClickPicksTheDrawnColour()
    {
        PaintWidget *screen = openPage(500);
        QVERIFY(screen);
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->selectFill();
        screen->controller()->setFreeStyleColor(QColor(0x00, 0x89, 0x7B));
        click(screen, kInsideClosed);
        screen->selectDraw();
        screen->controller()->setFreeStyleColor(QColor(Qt::black));
        click(screen, kInsideClosed, Qt::AltModifier);
        QCOMPARE(screen->controller()->freeStyleColor(), QColor(0x00, 0x89, 0x7B));
        QCOMPARE(screen->controller()->drawables().size(), 1); // nothing drawn by the pick
        click(screen, kOutside, Qt::AltModifier);
        QCOMPARE(screen->controller()->freeStyleColor(), QColor(Qt::white));
        QCOMPARE(toString(screen->controller()->freeStyleMode()), QString("FreeStyleMode.draw"));

        // Colours used by fills and strokes come first in the colour
        // dialog; a picked one is not used until it paints.
        QCOMPARE(RecentColours::colours().value(0), QColor(0x00, 0x89, 0x7B));
        screen->controller()->setFreeStyleColor(QColor(0x5E, 0x35, 0xB1));
        QuilloPainter *view = screen->painterView();
        QTest::mousePress(view, Qt::LeftButton, {}, viewAt(screen, kOutside));
        QTest::mouseMove(view, viewAt(screen, kOutside + QPointF(100, 0)));
        QTest::mouseRelease(view, Qt::LeftButton, {}, viewAt(screen, kOutside + QPointF(100, 0)));
        screen->colourButton()->click();
        auto *card = qobject_cast<ColourCard *>(router()->currentPage());
        QVERIFY(card);
        const QList<ColourSwatch *> recent = card->picker()->recent()->swatches();
        QVERIFY(recent.size() >= 2);
        QCOMPARE(recent.at(0)->colour(), QColor(0x5E, 0x35, 0xB1));
        QCOMPARE(recent.at(1)->colour(), QColor(0x00, 0x89, 0x7B));
        QVERIFY(recent.at(0)->isVisible());
    }

    // A leaf's sharp tips take the fill with the rest of it whatever the gap
    // closing: a first fill leaves no white in them, a fill over one made
    // with no gap closing leaves none of its colour.
    void leafTipsFillWithTheLeaf_data()
    {
        QTest::addColumn<int>("gapClosing");
        QTest::newRow("the default gap closing") << 10;
        QTest::newRow("the widest") << 30;
    }
    void leafTipsFillWithTheLeaf()
    {
        QFETCH(int, gapClosing);
        const QImage page = leafPage();
        const qint64 id = 800 + gapClosing;
        router()->to<PaintWidget>([page, id] { return new PaintWidget(new MemoryImageWidget(page), id); });
        auto *screen = qobject_cast<PaintWidget *>(router()->currentPage());
        QVERIFY(screen);
        screen->applyBackground(QImage(1024, 1024, QImage::Format_RGB32));
        QTRY_VERIFY(screen->painterView()->fillTool()->analysis());
        screen->selectFill();
        // The leaf inside its lines, in document points.
        const QPainterPath leaf = QTransform::fromScale(2, 2).map(leafOutline());
        QPainterPathStroker stroker;
        stroker.setWidth(2 * 5 + 4);
        const QPainterPath lines = stroker.createStroke(leaf);
        const QPointF inLeaf(1040, 1020);
        QVERIFY(leaf.contains(inLeaf));
        // Pixels of the leaf whose colour `seen` picks out.
        auto count = [&](auto seen) {
            const QImage picture = screen->document().renderPicture();
            int n = 0;
            const QRect bounds = leaf.boundingRect().toAlignedRect();
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    const QPointF centre(x + 0.5, y + 0.5);
                    n += leaf.contains(centre) && !lines.contains(centre) && seen(picture.pixelColor(x, y));
                }
            }
            return n;
        };
        auto fill = [&](int closing, QColor colour) {
            screen->gapSlider()->setValue(closing);
            screen->controller()->setFreeStyleColor(colour);
            click(screen, inLeaf);
        };

        fill(gapClosing, QColor(0x43, 0xA0, 0x47));
        QCOMPARE(renderedAt(screen, inLeaf), QColor(0x43, 0xA0, 0x47));
        QCOMPARE(count([](QColor c) { return c == QColor(Qt::white); }), 0);
        fill(0, QColor(Qt::red));
        QCOMPARE(renderedAt(screen, inLeaf), QColor(Qt::red));
        fill(gapClosing, QColor(0x1E, 0x88, 0xE5));
        QCOMPARE(count([](QColor c) { return c.red() > 160 && c.green() < 100 && c.blue() < 100; }), 0);
        QCOMPARE(renderedAt(screen, QPointF(20, 20)), QColor(Qt::white));
    }

    // Coming back to a page does not analyse it again.
    void reopeningAPageKeepsItsAnalysis()
    {
        PaintWidget *first = openPage(600);
        QVERIFY(first);
        QTRY_VERIFY(first->painterView()->fillTool()->analysis());
        const LineAnalysisPtr analysis = first->painterView()->fillTool()->analysis();
        const int started = PageLineAnalysis::started();
        PaintWidget *again = openPage(600);
        QVERIFY(again);
        QTRY_VERIFY(again->painterView()->fillTool()->analysis());
        QCOMPARE(again->painterView()->fillTool()->analysis(), analysis);
        QCOMPARE(PageLineAnalysis::started(), started);
        // Another page is analysed afresh.
        PaintWidget *other = openPage(601);
        QVERIFY(other);
        QTRY_VERIFY(other->painterView()->fillTool()->analysis());
        QCOMPARE(PageLineAnalysis::started(), started + 1);
    }
};

QTEST_MAIN(TestColoringFill)
#include "tst_coloring_fill.moc"
