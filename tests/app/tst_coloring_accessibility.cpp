// The coloring screen and its colour dialog as a screen reader sees them,
// walked through QAccessible in both languages: every control named from the
// translation table, the tools and brushes each a choice of one, the sliders
// with their values, the colour dialog modal (nothing behind it showing) and
// the menu in the tree while it is open.
#include "app/modules/widgets/paint/current_colour_swatch.h"
#include "app/modules/widgets/paint/paint_top_bar.h"
#include "app/modules/widgets/paint_widget.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"
#include "painter/views/widgets/quillo_painter.h"

#include "support/accessibility_walker.h"
#include "support/app_texts.h"
#include "support/coloring_screen.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace AccessibilityWalker;

namespace {
QString name(QAccessibleInterface *node)
{
    return node ? node->text(QAccessible::Name) : QString();
}

// The children of `group` that are `role`, by name, with whether each is
// checked.
QList<QPair<QString, bool>> choices(QAccessibleInterface *group, QAccessible::Role role)
{
    QList<QPair<QString, bool>> list;
    if (!group)
        return list;
    for (const Node &n : showing(group)) {
        if (n.node->role() == role)
            list.append(qMakePair(name(n.node), bool(n.node->state().checked)));
    }
    return list;
}

QAccessibleValueInterface *valueOf(QAccessibleInterface *node)
{
    return node ? node->valueInterface() : nullptr;
}

bool within(QObject *object, const QWidget *ancestor)
{
    for (; object; object = object->parent()) {
        if (object == ancestor)
            return true;
    }
    return false;
}
} // namespace

class TestColoringAccessibility : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ColoringScreen> m_fixture;
    PaintWidget *screen() const { return m_fixture->screen(); }
    ScreenFrame *frame() const { return m_fixture->frame(); }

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
    }
    void cleanup()
    {
        m_fixture.reset();
        ColoringScreen::useLanguage("en_US");
    }

    // Built in English, then read in the language of the row: every control
    // has a name, and the names are that language's.
    void everyControlIsNamedInTheLanguage_data() { addLanguages(); }
    void everyControlIsNamedInTheLanguage()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        const QStringList unnamed = unnamedControls(frame());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        for (const char *key : {"back", "downloadImg", "save", "print", "undoTool", "redoTool", "pickColor",
                                "zoomIn", "zoomActual"})
            QVERIFY2(find(frame(), QAccessible::Button, tr_(key)), key);
        QVERIFY(find(frame(), QAccessible::ButtonMenu, tr_("moreOptions")));
        QVERIFY(find(frame(), QAccessible::CheckBox, tr_("insideLines")));
        const QList<QAccessibleInterface *> pages =
            find(frame(), [this](QAccessibleInterface *n) { return n->object() == m_fixture->page(); });
        QCOMPARE(pages.size(), 1);
        QAccessibleInterface *page = pages.first();
        QVERIFY(page->state().focusable);
        QCOMPARE(name(page), tr_("coloringPage"));
        QCOMPARE(page->text(QAccessible::Description), tr_("pageCursorHelp"));
        QAccessibleInterface *swatch = find(frame(), QAccessible::StaticText, tr_("currentColor"));
        QVERIFY(swatch);
        QCOMPARE(swatch->text(QAccessible::Value), QString("#0284C7"));
        // The zoom says its level.
        QVERIFY(find(frame(), [](QAccessibleInterface *n) {
                    return n->role() == QAccessible::StaticText &&
                           name(n).startsWith(tr_("zoomLevel").arg(QString())) && name(n).endsWith(" %");
                }).size() == 1);
    }

    // Draw, fill, erase and move are one group of choices, the active one
    // checked; the brushes too; neither is read as check boxes.
    void toolsAndBrushesAreChoicesOfOne_data() { addLanguages(); }
    void toolsAndBrushesAreChoicesOfOne()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        QAccessibleInterface *tools = find(frame(), QAccessible::Grouping, tr_("toolsGroup"));
        QVERIFY(tools);
        const QStringList names{tr_("drawTool"), tr_("fillTool"), tr_("eraseTool"), tr_("moveTool")};
        auto expect = [&](int checked) {
            QList<QPair<QString, bool>> wanted;
            for (int i = 0; i < names.size(); ++i)
                wanted.append(qMakePair(names.at(i), i == checked));
            return wanted;
        };
        QCOMPARE(choices(tools, QAccessible::RadioButton), expect(0));
        screen()->selectFill();
        QCOMPARE(choices(tools, QAccessible::RadioButton), expect(1));
        // Erase pressed twice goes to move: the group follows.
        screen()->eraseButton()->click();
        QCOMPARE(choices(tools, QAccessible::RadioButton), expect(2));
        screen()->eraseButton()->click();
        QCOMPARE(choices(tools, QAccessible::RadioButton), expect(3));
        // A reader's press acts like a click.
        QAccessibleInterface *draw = find(frame(), QAccessible::RadioButton, tr_("drawTool"));
        QVERIFY(draw && draw->actionInterface());
        draw->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(choices(tools, QAccessible::RadioButton), expect(0));

        QAccessibleInterface *brushes = find(frame(), QAccessible::Grouping, tr_("brushGroup"));
        QVERIFY(brushes);
        QCOMPARE(choices(brushes, QAccessible::RadioButton),
                 (QList<QPair<QString, bool>>{{tr_("brushPen"), true},
                                              {tr_("brushMarker"), false},
                                              {tr_("brushCrayon"), false},
                                              {tr_("brushPencil"), false}}));
        QVERIFY(choices(brushes, QAccessible::CheckBox).isEmpty());
        screen()->controller()->setFreeStyleBrush(FreeStyleBrush::pencil);
        QCOMPARE(choices(brushes, QAccessible::RadioButton).last(), qMakePair(tr_("brushPencil"), true));
    }

    // The width slider tells the width in pixels, not its own steps, and a
    // reader can set it; in fill mode the gap slider tells the gap.
    void slidersTellTheirValues()
    {
        QAccessibleValueInterface *width = valueOf(find(frame(), QAccessible::Slider, tr_("strokeWidth")));
        QVERIFY(width);
        QCOMPARE(width->currentValue().toDouble(), 5.0);
        QCOMPARE(width->minimumValue().toDouble(), 2.0);
        QCOMPARE(width->maximumValue().toDouble(), 40.0);
        QCOMPARE(width->minimumStepSize().toDouble(), 2.0);
        QCOMPARE(find(frame(), QAccessible::Slider, tr_("strokeWidth"))->text(QAccessible::Value),
                 QString("5.0"));
        width->setCurrentValue(12.0);
        QCOMPARE(screen()->controller()->freeStyleStrokeWidth(), 12.0);
        QCOMPARE(width->currentValue().toDouble(), 12.0);

        screen()->selectFill();
        QVERIFY(!find(frame(), QAccessible::Slider, tr_("strokeWidth"))); // hidden with its mode
        QAccessibleValueInterface *gap = valueOf(find(frame(), QAccessible::Slider, tr_("gapClosing")));
        QVERIFY(gap);
        QCOMPARE(gap->currentValue().toInt(), screen()->controller()->fillGapClosing());
        QCOMPARE(gap->maximumValue().toInt(), 30);
    }

    // Each of the screen's dialogs is a modal dialog named by its title:
    // the screen behind it shows nothing to a reader while it is open, and
    // every control in it is named.
    void dialogsAreModalAndNamed_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("titleKey");
        for (const char *language : {"en_US", "vi_VN"}) {
            QTest::addRow("colour, %s", language) << language << "colour"
                                                  << "pickColor";
            QTest::addRow("leave, %s", language) << language << "leave"
                                                 << "saveTitle";
            QTest::addRow("shortcut list, %s", language) << language << "shortcuts"
                                                         << "shortcutsTitle";
        }
    }
    void dialogsAreModalAndNamed()
    {
        QFETCH(QString, language);
        QFETCH(QString, dialog);
        QFETCH(QString, titleKey);
        ColoringScreen::useLanguage(language);
        if (dialog == "colour") {
            screen()->colourButton()->click();
        } else if (dialog == "leave") {
            QuilloPainter *page = m_fixture->page();
            QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
            screen()->requestLeave();
        } else {
            screen()->showShortcutList();
        }
        QVERIFY(m_fixture->router()->isDialogOpen());
        QAccessibleInterface *shown = find(frame(), QAccessible::Dialog, tr_(titleKey));
        QVERIFY(shown);
        QVERIFY(shown->state().modal);
        if (dialog == "leave")
            QCOMPARE(shown->text(QAccessible::Description), tr_("saveDescription"));
        for (const Node &n : showing(frame()))
            QVERIFY2(!within(n.node->object(), screen()), qPrintable(n.path));
        const QStringList unnamed = unnamedControls(frame());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join('\n')));
        m_fixture->router()->closeDialog(m_fixture->router()->currentPage());
        QVERIFY(find(frame(), QAccessible::RadioButton, tr_("drawTool")));
    }

    // In the colour dialog, the area and the sliders tell their values, and
    // the presets are a choice of one named by their colours.
    void colourDialogTellsItsValues_data() { addLanguages(); }
    void colourDialogTellsItsValues()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        screen()->colourButton()->click();
        QAccessibleInterface *area = find(frame(), QAccessible::ColorChooser, tr_("saturationBrightness"));
        QVERIFY(area);
        QCOMPARE(area->text(QAccessible::Value), tr_("saturationBrightnessValue").arg("99%", "78%"));
        QAccessibleValueInterface *hue = valueOf(find(frame(), QAccessible::Slider, tr_("hue")));
        QVERIFY(hue);
        QCOMPARE(hue->currentValue().toInt(), 200); // 0xFF0284C7
        QCOMPARE(hue->maximumValue().toInt(), 359);
        QAccessibleInterface *opacity = find(frame(), QAccessible::Slider, tr_("opacity"));
        QVERIFY(opacity);
        QCOMPARE(opacity->text(QAccessible::Value), QString("100%"));

        // The presets, named by their colours, a choice of one: none is the
        // current colour, until one is picked.
        QAccessibleInterface *presets = find(frame(), QAccessible::Grouping, tr_("presetColors"));
        QList<QPair<QString, bool>> expected;
        for (const char *key :
             {"colorRed", "colorYellow", "colorTeal", "colorGreen", "colorBlue", "colorBrown"})
            expected.append(qMakePair(tr_(key), false));
        QCOMPARE(choices(presets, QAccessible::RadioButton), expected);
        find(frame(), QAccessible::RadioButton, tr_("colorTeal"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(screen()->controller()->freeStyleColor().rgba(), 0xFF009688u);
        expected[2].second = true;
        QCOMPARE(choices(presets, QAccessible::RadioButton), expected);
        // Opacity set by a reader: the colour becomes see-through, and the
        // bar's swatch says so once the dialog is gone.
        valueOf(opacity)->setCurrentValue(128);
        QCOMPARE(screen()->controller()->freeStyleColor().alpha(), 128);

        m_fixture->router()->closeDialog(m_fixture->router()->currentPage());
        QVERIFY(find(frame(), QAccessible::RadioButton, tr_("drawTool")));
        QCOMPARE(find(frame(), QAccessible::StaticText, tr_("currentColor"))->text(QAccessible::Value),
                 tr_("colorWithOpacity").arg("#009688", "50%"));
    }

    // The top bar's menu, while open, is in the tree under its button, with
    // its items named.
    void openMenuIsInTheTree()
    {
        QToolButton *more = screen()->topBar()->moreButton();
        QAccessibleInterface *button = find(frame(), QAccessible::ButtonMenu, tr_("moreOptions"));
        QVERIFY(button && button->state().hasPopup);
        QCOMPARE(button->childCount(), 0);
        more->menu()->popup(more->mapToGlobal(more->rect().bottomLeft()));
        QVERIFY(QTest::qWaitForWindowExposed(more->menu()));
        QAccessibleInterface *menu = find(frame(), QAccessible::PopupMenu);
        QVERIFY(menu);
        QStringList items;
        for (int i = 0; i < menu->childCount(); ++i)
            items << name(menu->child(i)).section('\t', 0, 0);
        QCOMPARE(items, QStringList({tr_("print"), tr_("saveAs"), tr_("shortcutsTitle")}));
        more->menu()->close();
        QVERIFY(!find(frame(), QAccessible::PopupMenu));
    }
};

QTEST_MAIN(TestColoringAccessibility)
#include "tst_coloring_accessibility.moc"
