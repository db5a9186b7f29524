// The coloring screen with the keyboard alone: the focus drawn in the
// pixels, Tab through every control in order, a fill chosen, made, saved and
// left by keys (the fill by the page cursor: arrows move it, Enter fills
// there), the colour dialog keeping the keyboard, the brush size keys, the
// move tool's key and the shortcut list, in both languages.
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/modules/widgets/paint/shortcut_list_dialog.h"
#include "app/modules/widgets/paint/stroke_width_panel.h"
#include "app/modules/widgets/paint/zoom_controls.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/focus_ring.h"
#include "framework/notice_service.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"

#include "support/app_texts.h"
#include "support/coloring_screen.h"

#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 24;
}
} // namespace

class TestColoringKeyboard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ColoringScreen> m_fixture;
    PaintWidget *screen() const { return m_fixture->screen(); }
    ScreenFrame *frame() const { return m_fixture->frame(); }
    Router *router() const { return m_fixture->router(); }

    // Whether the frame shows the focus ring around `control`, in its
    // pixels: the ring's colour just outside the control's left and right
    // edges, at its middle.
    bool ringShownAround(QWidget *control) const
    {
        const QImage shot = frame()->grab().toImage();
        const QRect at(control->mapTo(frame(), QPoint(0, 0)), control->size());
        const QColor ring = control->palette().color(QPalette::Highlight);
        const int y = at.center().y();
        // The ring stands 3 px out and is 2 px wide.
        for (int x : {at.left() - 2, at.right() + 2}) {
            if (!near(shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()), ring))
                return false;
        }
        return true;
    }
    // Presses Tab (or Shift+Tab) `count` times and gives the focus at each.
    static QList<QWidget *> tabs(int count, bool back = false)
    {
        QList<QWidget *> visited;
        for (int i = 0; i < count; ++i) {
            key(back ? Qt::Key_Backtab : Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        return visited;
    }

    static void addLanguages()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en_US";
        QTest::newRow("Vietnamese") << "vi_VN";
    }

private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    void init()
    {
        m_fixture = std::make_unique<ColoringScreen>();
        QVERIFY(m_fixture->isReady());
        QCOMPARE(QApplication::focusWidget(), m_fixture->page());
    }
    void cleanup()
    {
        m_fixture.reset();
        ColoringScreen::useLanguage("en_US");
    }

    // From the page to the fill tool and back by Tab, the fill by the page
    // cursor, Ctrl+S, and out by the first Esc, while the save's notice
    // still shows. The focus ring shows where the keyboard is.
    void fillSaveAndLeaveByKeys_data() { addLanguages(); }
    void fillSaveAndLeaveByKeys()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        QuilloPainter *page = m_fixture->page();
        QTRY_VERIFY(page->fillTool()->analysis());
        QVERIFY(!ringShownAround(screen()->fillButton()));

        // Undo and redo have nothing to do: Tab passes them.
        QCOMPARE(tabs(2), (QList<QWidget *>{screen()->drawButton(), screen()->fillButton()}));
        QTRY_VERIFY(ringShownAround(screen()->fillButton()));
        QVERIFY(!ringShownAround(screen()->drawButton()));
        key(Qt::Key_Space);
        QVERIFY(screen()->controller()->freeStyleMode() == FreeStyleMode::fill);
        QCOMPARE(tabs(2, true), (QList<QWidget *>{screen()->drawButton(), page}));

        // The cursor starts in the middle of the page, inside the ring; an
        // arrow shows it, Enter fills there.
        key(Qt::Key_Right);
        key(Qt::Key_Left);
        key(Qt::Key_Return);
        QTRY_COMPARE(screen()->controller()->drawables().size(), 1);
        const QSize document = screen()->document().size;
        const QImage picture = screen()->document().renderPicture();
        QCOMPARE(picture.pixel(document.width() / 2, document.height() / 2), 0xFF0284C7u);
        QCOMPARE(picture.pixel(document.width() / 10, document.height() / 2), qRgb(255, 255, 255));

        QSignalSpy shown(frame()->notices(), &NoticeService::noticeShown);
        key(Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
        QCOMPARE(shown.first().first().toString(), tr_("saveChangeSuccess"));
        QTRY_VERIFY(!screen()->hasChanges());
        QVERIFY(frame()->notices()->isBarShown());
        key(Qt::Key_Escape);
        QCOMPARE(router()->currentRouteName(), QString("/home"));
    }

    // Tab reaches every control, in the order of the screen: the top bar,
    // the page, the tools, the panel; Shift+Tab goes back the same way.
    void tabReachesEveryControlInOrder()
    {
        PaintTopBar *bar = screen()->topBar();
        auto *panel = qobject_cast<StrokeWidthPanel *>(screen()->strokePanel());
        ZoomControls *zoom = screen()->zoomControls();
        // At the fit, zooming out and fitting have nothing to do.
        QList<QWidget *> expected{
            zoom->zoomInButton(),    zoom->actualSizeButton(), bar->imageButton(),
            bar->saveButton(),       bar->printButton(),       bar->moreButton(),
            m_fixture->page(),       screen()->drawButton(),   screen()->fillButton(),
            screen()->eraseButton(), screen()->moveButton(),   screen()->colourButton()};
        for (QToolButton *brush : panel->brushButtons())
            expected << brush;
        expected << screen()->strokeSlider() << panel->insideLinesButton();
        bar->backButton()->setFocus(Qt::TabFocusReason);
        QCOMPARE(tabs(int(expected.size())), expected);
        QTRY_VERIFY(ringShownAround(panel->insideLinesButton()));
        expected.removeLast();
        std::reverse(expected.begin(), expected.end());
        expected << bar->backButton();
        QCOMPARE(tabs(int(expected.size()), true), expected);
    }

    // The colour dialog keeps the keyboard: Tab and Shift+Tab cycle through
    // its controls only, Space picks a swatch, Esc closes the dialog alone
    // (even with a notice showing and changes that leaving would ask about)
    // and gives the focus back, Enter presses its close button.
    void colourDialogKeepsTheKeyboard()
    {
        QuilloPainter *page = m_fixture->page();
        QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
        QVERIFY(screen()->hasChanges());
        screen()->colourButton()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QVERIFY(router()->isDialogOpen());
        QWidget *card = router()->currentPage();
        QVERIFY(card->isAncestorOf(QApplication::focusWidget()));

        // Once round: every stop of the card (its area, sliders, swatches
        // and close button), and Tab comes back to the first.
        QList<QWidget *> stops;
        for (QWidget *w : card->findChildren<QWidget *>()) {
            if (w->isVisibleTo(card) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                stops << w;
        }
        QVERIFY(stops.size() >= 10);
        QWidget *first = QApplication::focusWidget();
        QList<QWidget *> round = tabs(int(stops.size()));
        QCOMPARE(round.last(), first);
        QCOMPARE(QSet<QWidget *>(round.begin(), round.end()), QSet<QWidget *>(stops.begin(), stops.end()));
        QList<QWidget *> back = tabs(int(stops.size()), true);
        std::reverse(back.begin(), back.end());
        QCOMPARE(back.mid(1), round.mid(0, stops.size() - 1));

        // The third preset is teal: Space picks it.
        while (QApplication::focusWidget()->accessibleName() != tr_("colorTeal") && round.size() < 40)
            round << tabs(1);
        key(Qt::Key_Space);
        QCOMPARE(screen()->controller()->freeStyleColor().rgba(), 0xFF009688u);

        frame()->notices()->show({"passing by", {}, Qt::darkGray, 2000});
        QVERIFY(frame()->notices()->isBarShown());
        key(Qt::Key_Escape);
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(router()->currentRouteName(), QString("/PaintWidget"));
        QCOMPARE(QApplication::focusWidget(), screen()->colourButton());

        screen()->selectFill();
        key(Qt::Key_Space);
        QVERIFY(router()->isDialogOpen());
        key(Qt::Key_Backtab); // the close button is the last stop
        key(Qt::Key_Return);
        QVERIFY(!router()->isDialogOpen());
        QVERIFY(screen()->controller()->freeStyleMode() == FreeStyleMode::fill); // close keeps fill
    }

    // [ and ] step through the slider's even widths, within 2 and 40.
    void bracketsChangeTheBrushSize_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::newRow("the starting 5.0 up") << 5.0 << int(Qt::Key_BracketRight) << 6.0;
        QTest::newRow("the starting 5.0 down") << 5.0 << int(Qt::Key_BracketLeft) << 4.0;
        QTest::newRow("an even width up") << 12.0 << int(Qt::Key_BracketRight) << 14.0;
        QTest::newRow("the largest stays") << 40.0 << int(Qt::Key_BracketRight) << 40.0;
        QTest::newRow("the smallest stays") << 2.0 << int(Qt::Key_BracketLeft) << 2.0;
    }
    void bracketsChangeTheBrushSize()
    {
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(double, expected);
        screen()->setFreeStyleStrokeWidth(start);
        ::key(Qt::Key(key));
        QCOMPARE(screen()->controller()->freeStyleStrokeWidth(), expected);
        QCOMPARE(screen()->strokeLabel()->text(), QString::number(expected, 'f', 1));
    }

    // The move tool ("none": drags move the page) has its key and its
    // button; erasing twice still comes to it.
    void moveToolByKeyAndButton()
    {
        key(Qt::Key_H);
        QVERIFY(screen()->controller()->freeStyleMode() == FreeStyleMode::none);
        QVERIFY(screen()->moveButton()->isChecked());
        QVERIFY(!screen()->strokePanel()->isVisible());
        key(Qt::Key_B);
        QVERIFY(screen()->drawButton()->isChecked());
        screen()->moveButton()->click();
        QVERIFY(screen()->controller()->freeStyleMode() == FreeStyleMode::none);
        QVERIFY(!screen()->drawButton()->isChecked());
    }

    // F1 and ? show every shortcut the screen has, with what it does in the
    // user's language; Esc closes the list.
    void shortcutListNamesEveryShortcut_data() { addLanguages(); }
    void shortcutListNamesEveryShortcut()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        for (Qt::Key opener : {Qt::Key_F1, Qt::Key_Question}) {
            key(opener);
            auto *list = qobject_cast<ShortcutListDialog *>(router()->currentPage());
            QVERIFY(list);
            QMap<QString, QString> actions; // each key, with what it does
            for (const auto &[keys, action] : list->shownRows()) {
                for (const QString &k : keys.split(" / "))
                    actions.insert(k, action);
            }
            for (const QShortcut *shortcut : screen()->findChildren<QShortcut *>()) {
                const QString keys = shortcut->key().toString(QKeySequence::NativeText);
                QVERIFY2(actions.contains(keys), qPrintable(keys));
            }
            QCOMPARE(actions.value("Ctrl+Z"), tr_("undoTool"));
            QCOMPARE(actions.value("H"), tr_("moveTool"));
            QCOMPARE(actions.value(tr_("keysArrows")), tr_("shortcutPageCursor"));
            key(Qt::Key_Escape);
            QVERIFY(!router()->isDialogOpen());
            QCOMPARE(router()->currentRouteName(), QString("/PaintWidget"));
        }
    }
};

QTEST_MAIN(TestColoringKeyboard)
#include "tst_coloring_keyboard.moc"
