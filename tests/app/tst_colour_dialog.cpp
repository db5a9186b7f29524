// The coloring screen's colour dialog beyond its picker: the curated
// palettes (chosen from a list, remembered across a restart of the screen),
// the hex field that takes a typed colour or refuses it visibly, and the
// harmonies of the current colour, used as a user does (clicks and keys on
// the real screen, offscreen) and as a reader hears them, in both languages.
#include "app/helper/chosen_palette.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/widgets/colour_picker/colour_harmonies.h"
#include "app/modules/widgets/colour_picker/colour_palettes.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "app/modules/widgets/colour_picker/harmony_suggestions.h"
#include "app/modules/widgets/colour_picker/hex_colour_field.h"
#include "app/modules/widgets/colour_picker/palette_chooser.h"
#include "app/modules/widgets/colour_picker/saturation_value_area.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "app/modules/widgets/paint_widget.h"
#include "config/theme/app_theme.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"
#include "painter/controllers/painter_controller.h"

#include "support/accessibility_walker.h"
#include "support/app_texts.h"
#include "support/coloring_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace AccessibilityWalker;
using Rgbs = QList<QRgb>;
Q_DECLARE_METATYPE(Rgbs)

namespace {
bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

QString hexOf(QRgb rgb)
{
    return QColor::fromRgb(rgb).name().toUpper();
}

void addLanguages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en_US";
    QTest::newRow("Vietnamese") << "vi_VN";
}

// The names a reader hears for the choices in `group`, and which is checked.
QList<QPair<QString, bool>> choices(QAccessibleInterface *group)
{
    QList<QPair<QString, bool>> list;
    for (const Node &n : showing(group)) {
        if (n.node->role() == QAccessible::RadioButton)
            list.append(qMakePair(n.node->text(QAccessible::Name), bool(n.node->state().checked)));
    }
    return list;
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
}
} // namespace

class TestColourDialog : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ColoringScreen> m_fixture;
    ColourCard *m_card = nullptr;

    PaintWidget *screen() const { return m_fixture->screen(); }
    ScreenFrame *frame() const { return m_fixture->frame(); }
    Router *router() const { return m_fixture->router(); }
    ColourPicker *picker() const { return m_card->picker(); }
    PaletteChooser *palettes() const { return picker()->palettes(); }
    QLineEdit *hexEdit() const { return picker()->hexField()->edit(); }
    QRgb colour() const { return screen()->controller()->freeStyleColor().rgba(); }

    void openScreen()
    {
        m_fixture = std::make_unique<ColoringScreen>();
        QVERIFY(m_fixture->isReady());
    }
    // The colour button, pressed; the dialog faded in (where the frame's
    // pixels are read: widgets take input at once).
    void openDialog(bool fadedIn = true)
    {
        screen()->colourButton()->click();
        m_card = qobject_cast<ColourCard *>(router()->currentPage());
        QVERIFY(m_card);
        if (fadedIn)
            QTRY_VERIFY(m_card->parentWidget() && !m_card->parentWidget()->graphicsEffect());
    }
    // What the frame shows at the middle of `part`.
    QRgb shownAt(QWidget *part) const
    {
        const QImage shot = frame()->grab().toImage();
        return shot.pixel(part->mapTo(frame(), part->rect().center()) * shot.devicePixelRatio());
    }
    // Types `text` into the hex field over what it holds, and presses Enter.
    void enterHex(const QString &text)
    {
        QTest::mouseClick(hexEdit(), Qt::LeftButton, {}, hexEdit()->rect().center());
        QCOMPARE(QApplication::focusWidget(), hexEdit());
        QTest::keyClick(hexEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(hexEdit(), Qt::Key_Backspace);
        QTest::keyClicks(hexEdit(), text);
        QTest::keyClick(hexEdit(), Qt::Key_Return);
    }
    // Tabs from where the focus is to `target` (at most once round).
    static bool tabTo(QWidget *target)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
            key(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }
    // The palette list as a reader finds it, named by its label (the name
    // Linux readers take from the label relation, others from the name),
    // or none.
    QAccessibleInterface *listNode() const
    {
        const QList<QAccessibleInterface *> found = find(frame(), [this](QAccessibleInterface *n) {
            return n->role() == QAccessible::ComboBox && n->object() == palettes()->list();
        });
        if (found.size() != 1)
            return nullptr;
        QAccessibleInterface *list = found.first();
        const auto labels = list->relations(QAccessible::Label);
        const bool labelled = std::any_of(labels.begin(), labels.end(), [](const auto &relation) {
            return relation.first->text(QAccessible::Name) == tr_("palette");
        });
        return labelled || list->text(QAccessible::Name) == tr_("palette") ? list : nullptr;
    }
    // The swatch a reader finds by `name` in `group`.
    static ColourSwatch *swatchNamed(QAccessibleInterface *group, const QString &name)
    {
        for (const Node &n : showing(group)) {
            if (n.node->role() == QAccessible::RadioButton && n.node->text(QAccessible::Name) == name)
                return qobject_cast<ColourSwatch *>(n.node->object());
        }
        return nullptr;
    }

private slots:
    void initTestCase() { TestSupport::useAppTextsInEnglish(); }
    void init()
    {
        // A first run: nothing stored, the store loaded from its file.
        SharedPreference::unload();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory").clear();
        SharedPreference::init();
        QVERIFY(SharedPreference::isLoaded());
        openScreen();
    }
    void cleanup()
    {
        m_card = nullptr;
        m_fixture.reset();
        ColoringScreen::useLanguage("en_US");
    }

    // Every palette: a name and 8 to 16 different colours, each named, in
    // both languages (a missing text would be read out as its key).
    void palettesAreNamedInBothLanguages()
    {
        const QList<ColourPalette> &all = ColourPalettes::all();
        QCOMPARE(all.size(), 12);
        QSet<QString> ids;
        for (const char *language : {"en_US", "vi_VN"}) {
            ColoringScreen::useLanguage(language);
            QSet<QString> paletteNames;
            for (const ColourPalette &palette : all) {
                ids.insert(QString::fromLatin1(palette.id));
                const QString name = tr_(palette.nameKey);
                QVERIFY2(name != QLatin1String(palette.nameKey), palette.nameKey);
                paletteNames.insert(name);
                QVERIFY2(palette.colours.size() >= ColourPalettes::minColours &&
                             palette.colours.size() <= ColourPalettes::maxColours,
                         palette.id);
                const QStringList names = palette.colourNames();
                QSet<QRgb> colours;
                for (qsizetype i = 0; i < names.size(); ++i) {
                    QVERIFY2(names.at(i) != QLatin1String(palette.colours.at(i).nameKey),
                             palette.colours.at(i).nameKey);
                    QCOMPARE(qAlpha(palette.colours.at(i).colour), 255);
                    colours.insert(palette.colours.at(i).colour);
                }
                QVERIFY2(QSet<QString>(names.begin(), names.end()).size() == names.size(), palette.id);
                QVERIFY2(colours.size() == names.size(), palette.id);
            }
            QCOMPARE(paletteNames.size(), all.size());
        }
        QCOMPARE(ids.size(), all.size());
    }

    // A palette chosen from the list by keys and a swatch clicked set the
    // colour; the palette is there again when the screen (and the store) is
    // opened anew, with the colour ringed in it.
    void choosingAPaletteAndASwatchSetsTheColour_data() { addLanguages(); }
    void choosingAPaletteAndASwatchSetsTheColour()
    {
        QFETCH(QString, language);
        ColoringScreen::useLanguage(language);
        openDialog();
        QAccessibleInterface *list = listNode();
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Value), tr_("paletteCrayons")); // none chosen yet

        QVERIFY(tabTo(palettes()->list()));
        const int ocean = ColourPalettes::indexOf("ocean");
        for (int i = 0; i < ocean; ++i)
            key(Qt::Key_Down);
        QCOMPARE(list->text(QAccessible::Value), tr_("paletteOcean"));
        QCOMPARE(ChosenPalette::id(), QString("ocean"));

        // The grid is the ocean's, named and drawn in its colours.
        const ColourPalette &palette = ColourPalettes::all().at(ocean);
        QAccessibleInterface *grid = find(frame(), QAccessible::Grouping, tr_("paletteOcean"));
        QVERIFY(grid);
        QList<QPair<QString, bool>> expected;
        for (const QString &name : palette.colourNames())
            expected.append(qMakePair(name, false));
        QCOMPARE(choices(grid), expected);
        const QList<ColourSwatch *> swatches = palettes()->swatches()->swatches();
        for (qsizetype i = 0; i < swatches.size(); ++i)
            QCOMPARE(shownAt(swatches.at(i)), palette.colours.at(i).colour);

        ColourSwatch *navy = swatchNamed(grid, tr_("colorNavy"));
        QVERIFY(navy);
        QCOMPARE(QAccessible::queryAccessibleInterface(navy)->text(QAccessible::Description),
                 QString("#0B2545"));
        QTest::mouseClick(navy, Qt::LeftButton, {}, navy->rect().center());
        QCOMPARE(colour(), 0xFF0B2545u);
        QCOMPARE(hexEdit()->text(), QString("#0B2545"));
        QVERIFY(choices(grid).contains(qMakePair(tr_("colorNavy"), true)));
        m_card->closeButton()->click();
        QVERIFY(!router()->isDialogOpen());
        QCOMPARE(QSettings(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory")
                     .value(ChosenPalette::key)
                     .toString(),
                 QString("ocean"));

        m_fixture.reset();
        SharedPreference::unload();
        SharedPreference::init();
        openScreen();
        openDialog();
        list = listNode();
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Value), tr_("paletteOcean"));
        grid = find(frame(), QAccessible::Grouping, tr_("paletteOcean"));
        QVERIFY(grid);
        QVERIFY(choices(grid).contains(qMakePair(tr_("colorNavy"), true)));
        QCOMPARE(shownAt(palettes()->swatches()->swatches().first()), palette.colours.first().colour);
    }

    // A stored palette that is no longer offered opens the first one.
    void unknownStoredPaletteOpensTheFirst()
    {
        ChosenPalette::store("no such palette");
        openDialog();
        QCOMPARE(palettes()->list()->currentText(), tr_("paletteCrayons"));
        QCOMPARE(palettes()->swatches()->swatches().size(), ColourPalettes::all().first().colours.size());
    }

    // The palette's grid is one Tab stop: Tab comes to its chosen swatch
    // (else its first), arrows, Home and End move in it, Space picks, and
    // Tab goes on past it. Switching palettes keeps that order.
    void paletteGridByKeyboard()
    {
        openDialog();
        SwatchRow *grid = palettes()->swatches();
        QVERIFY(tabTo(palettes()->list()));
        key(Qt::Key_Tab);
        const QList<ColourSwatch *> swatches = grid->swatches();
        QCOMPARE(QApplication::focusWidget(), swatches.at(0));
        key(Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), swatches.at(1));
        key(Qt::Key_Down); // lines of eight
        QCOMPARE(QApplication::focusWidget(), swatches.at(9));
        key(Qt::Key_Down); // no line below: stays
        QCOMPARE(QApplication::focusWidget(), swatches.at(9));
        key(Qt::Key_End);
        QCOMPARE(QApplication::focusWidget(), swatches.last());
        key(Qt::Key_Right); // the end: stays
        QCOMPARE(QApplication::focusWidget(), swatches.last());
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        QCOMPARE(colour(), ColourPalettes::all().first().colours.at(2).colour);
        QVERIFY(swatches.at(2)->isSelected());

        // Out and back: one stop, at the chosen swatch.
        key(Qt::Key_Tab);
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), swatches.at(2));
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), palettes()->list());

        // Another palette: still one stop right after the list, and the close
        // button still the last stop.
        key(Qt::Key_Down);
        QCOMPARE(palettes()->paletteId(), QString("pastel"));
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid->swatches().first());
        QCOMPARE(grid->swatches().first()->colour().rgba(),
                 ColourPalettes::all().at(1).colours.first().colour);
        int stops = 0;
        for (ColourSwatch *s : grid->swatches())
            stops += (s->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(stops, 1);
        picker()->area()->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), m_card->closeButton());
    }

    // Tab goes through the card as it reads: down the left column (the area
    // and sliders), then down the right one, left to right along each line,
    // and round to the start; the close button last.
    void tabFollowsTheCardInReadingOrder()
    {
        openDialog();
        QWidget *first = QApplication::focusWidget();
        QCOMPARE(first, picker()->area());
        QList<QWidget *> round{first};
        for (int i = 0; i < 60; ++i) {
            key(Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            round << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(round.last(), m_card->closeButton());
        round.removeLast();
        const int rightColumn = picker()->hexField()->mapTo(m_card, QPoint(0, 0)).x();
        const auto at = [this](QWidget *w) { return QRect(w->mapTo(m_card, QPoint(0, 0)), w->size()); };
        for (qsizetype i = 1; i < round.size(); ++i) {
            const QRect before = at(round.at(i - 1)), now = at(round.at(i));
            const QString where = round.at(i - 1)->accessibleName() + " -> " + round.at(i)->accessibleName();
            if (before.left() < rightColumn && now.left() >= rightColumn)
                continue; // over to the right column
            QVERIFY2((before.left() < rightColumn) == (now.left() < rightColumn), qPrintable(where));
            const bool sameLine = now.top() < before.bottom() && before.top() < now.bottom();
            QVERIFY2(sameLine ? now.left() > before.left() : now.top() >= before.bottom(), qPrintable(where));
        }
        // Every row of swatches is in it: the presets, the palette (one stop)
        // and each harmony.
        QVERIFY(round.contains(picker()->presets()->swatches().last()));
        QVERIFY(round.contains(palettes()->swatches()->swatches().first()));
        QVERIFY(round.contains(picker()->harmonies()->rows().last()->swatches().last()));
    }

    // Typed colours: what the field takes on Enter, and what it refuses with
    // a visible state, the colour left as it was.
    void hexEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("startAlpha");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("#RRGGBB, mixed case") << "#1a2B3c" << 255 << true << 0xFF1A2B3Cu;
        QTest::newRow("RRGGBB") << "ff8800" << 255 << true << 0xFFFF8800u;
        QTest::newRow("#RGB") << "#f80" << 255 << true << 0xFFFF8800u;
        QTest::newRow("#RGB, upper case") << "#ABC" << 255 << true << 0xFFAABBCCu;
        QTest::newRow("spaces around") << "  #00ff00 " << 255 << true << 0xFF00FF00u;
        QTest::newRow("keeps the opacity") << "#00ff00" << 128 << true << 0x8000FF00u;
        const QRgb start = 0xFF0284C7u;
        QTest::newRow("empty") << "" << 255 << false << start;
        QTest::newRow("five digits") << "#12345" << 255 << false << start;
        QTest::newRow("seven digits") << "#1234567" << 255 << false << start;
        QTest::newRow("four digits") << "#1234" << 255 << false << start;
        QTest::newRow("with alpha digits") << "#80112233" << 255 << false << start;
        QTest::newRow("not hex") << "#12G456" << 255 << false << start;
        QTest::newRow("a colour's name") << "red" << 255 << false << start;
        QTest::newRow("RGB without the mark") << "f80" << 255 << false << start;
        QTest::newRow("two marks") << "##123456" << 255 << false << start;
        QTest::newRow("0x prefix") << "0x123456" << 255 << false << start;
        QTest::newRow("space inside") << "#12 456" << 255 << false << start;
        QTest::newRow("half see-through, refused") << "#12345" << 128 << false << 0x800284C7u;
    }
    void hexEntry()
    {
        QFETCH(QString, typed);
        QFETCH(int, startAlpha);
        QFETCH(bool, taken);
        QFETCH(QRgb, expected);
        openDialog(false); // the field's own pixels are read
        HexColourField *field = picker()->hexField();
        if (startAlpha != 255) {
            QAccessibleInterface *opacity = find(frame(), QAccessible::Slider, tr_("opacity"));
            QVERIFY(opacity && opacity->valueInterface());
            opacity->valueInterface()->setCurrentValue(startAlpha);
        }
        QCOMPARE(hexEdit()->text(), QString("#0284C7"));
        const QColor ring = AppTheme::current().error;
        const auto edgeShown = [this] {
            const QImage shot = hexEdit()->grab().toImage();
            return shot.pixel(QPoint(1, hexEdit()->height() / 2) * shot.devicePixelRatio());
        };
        QVERIFY(!near(edgeShown(), ring.rgb(), 24));
        QSignalSpy picked(m_card, &ColourCard::colourPicked);

        enterHex(typed);
        QCOMPARE(colour(), expected);
        QCOMPARE(picker()->colour().rgba(), expected);
        QCOMPARE(picked.size(), taken ? 1 : 0);
        QAccessibleInterface *edit = QAccessible::queryAccessibleInterface(hexEdit());
        QCOMPARE(edit->text(QAccessible::Name), tr_("hexColor"));
        if (taken) {
            QCOMPARE(hexEdit()->text(), hexOf(expected)); // written the one way
            QVERIFY(!field->message()->isVisible());
            QVERIFY(edit->text(QAccessible::Description) != tr_("hexInvalid"));
            return;
        }
        // Refused: the text stays to be mended, framed in the error colour,
        // with the message beside it, which a reader hears too.
        QCOMPARE(hexEdit()->text(), typed);
        QVERIFY(field->message()->isVisible());
        QCOMPARE(field->message()->text(), tr_("hexInvalid"));
        QCOMPARE(edit->text(QAccessible::Description), tr_("hexInvalid"));
        QVERIFY(near(edgeShown(), ring.rgb(), 24));
        QCOMPARE(QApplication::focusWidget(), hexEdit());
        QVERIFY(router()->isDialogOpen()); // Enter pressed no button
        // Typing again drops the refusal; leaving shows the colour again.
        QTest::keyClick(hexEdit(), Qt::Key_1);
        QVERIFY(!field->message()->isVisible());
        QVERIFY(!near(edgeShown(), ring.rgb(), 24));
        key(Qt::Key_Tab);
        QCOMPARE(hexEdit()->text(), hexOf(expected));
        QCOMPARE(colour(), expected);
    }

    // The harmonies of known colours, within rounding, shown in their
    // colours; each named by its hex for a reader.
    void harmoniesOfKnownColours_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Rgbs>("complementary");
        QTest::addColumn<Rgbs>("analogous");
        QTest::addColumn<Rgbs>("triadic");
        QTest::newRow("red") << "#FF0000" << Rgbs{0xFF00FFFF} << Rgbs{0xFFFF0080, 0xFFFF8000}
                             << Rgbs{0xFF00FF00, 0xFF0000FF};
        QTest::newRow("blue") << "#0000FF" << Rgbs{0xFFFFFF00} << Rgbs{0xFF0080FF, 0xFF8000FF}
                              << Rgbs{0xFFFF0000, 0xFF00FF00};
        QTest::newRow("a muted blue")
            << "#3366CC" << Rgbs{0xFFCC9933} << Rgbs{0xFF33B2CC, 0xFF4C33CC} << Rgbs{0xFFCC3366, 0xFF66CC33};
        QTest::newRow("grey has no hue")
            << "#808080" << Rgbs{0xFF808080} << Rgbs{0xFF808080, 0xFF808080} << Rgbs{0xFF808080, 0xFF808080};
    }
    void harmoniesOfKnownColours()
    {
        QFETCH(QString, typed);
        QFETCH(Rgbs, complementary);
        QFETCH(Rgbs, analogous);
        QFETCH(Rgbs, triadic);
        openDialog();
        enterHex(typed);
        const QList<Rgbs> expected{complementary, analogous, triadic};
        const QList<SwatchRow *> rows = picker()->harmonies()->rows();
        QCOMPARE(rows.size(), expected.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            QAccessibleInterface *group =
                find(frame(), QAccessible::Grouping, tr_(ColourHarmonies::all().at(r).nameKey));
            QVERIFY(group);
            const QList<ColourSwatch *> swatches = rows.at(r)->swatches();
            QCOMPARE(swatches.size(), expected.at(r).size());
            const QList<QPair<QString, bool>> heard = choices(group);
            for (qsizetype i = 0; i < swatches.size(); ++i) {
                const QRgb shown = swatches.at(i)->colour().rgba();
                QVERIFY2(near(shown, expected.at(r).at(i)), qPrintable(hexOf(shown)));
                QVERIFY(near(shownAt(swatches.at(i)), expected.at(r).at(i)));
                QCOMPARE(heard.at(i).first, hexOf(shown));
            }
        }
    }

    // The harmonies follow the colour: picking one makes it the colour and
    // the suggestions turn with it; moving the hue turns them too.
    void harmoniesFollowTheColour()
    {
        openDialog();
        enterHex("#FF0000");
        SwatchRow *complementary = picker()->harmonies()->rows().at(0);
        SwatchRow *triadic = picker()->harmonies()->rows().at(2);
        ColourSwatch *cyan = complementary->swatches().first();
        QTest::mouseClick(cyan, Qt::LeftButton, {}, cyan->rect().center());
        QCOMPARE(colour(), 0xFF00FFFFu);
        QCOMPARE(complementary->swatches().first()->colour().rgba(), 0xFFFF0000u);
        QCOMPARE(triadic->swatches().at(0)->colour().rgba(), 0xFFFF00FFu);
        QCOMPARE(triadic->swatches().at(1)->colour().rgba(), 0xFFFFFF00u);
        QCOMPARE(shownAt(complementary->swatches().first()), 0xFFFF0000u);

        // A click on the hue slider: the complementary is opposite the new hue.
        ColourSlider *hue = picker()->hueSlider();
        QTest::mouseClick(hue, Qt::LeftButton, {}, hue->positionOf(60).toPoint());
        const QColor now = screen()->controller()->freeStyleColor();
        QVERIFY(std::abs(now.hsvHue() - 60) <= 1);
        const QColor opposite = complementary->swatches().first()->colour();
        QVERIFY2(std::abs(opposite.hsvHue() - 240) <= 1, qPrintable(opposite.name()));
        QCOMPARE(opposite.hsvSaturation(), now.hsvSaturation());
        QCOMPARE(opposite.value(), now.value());
    }

    // Names follow a change of language with the dialog open: the list,
    // the palette and its colours, the field and its message, the harmonies.
    void namesFollowTheLanguage()
    {
        openDialog();
        // Half see-through: the harmonies, named by their hex, tell it.
        find(frame(), QAccessible::Slider, tr_("opacity"))->valueInterface()->setCurrentValue(128);
        enterHex("#FF0000");
        enterHex("#12345"); // refused: the message shows
        ColoringScreen::useLanguage("vi_VN");
        QCOMPARE(tr_("palette"), QString::fromUtf8("Bảng màu"));
        ColourSwatch *cyan = picker()->harmonies()->rows().first()->swatches().first();
        QCOMPARE(cyan->accessibleName(), QString::fromUtf8("#00FFFF, độ mờ đục 50%"));
        QAccessibleInterface *list = listNode();
        QVERIFY(list);
        QCOMPARE(list->text(QAccessible::Value), QString::fromUtf8("Hộp bút sáp"));
        QStringList items;
        for (int i = 0; i < palettes()->list()->count(); ++i)
            items << palettes()->list()->itemText(i);
        QStringList expected;
        for (const ColourPalette &palette : ColourPalettes::all())
            expected << tr_(palette.nameKey);
        QCOMPARE(items, expected);
        QAccessibleInterface *grid = find(frame(), QAccessible::Grouping, QString::fromUtf8("Hộp bút sáp"));
        QVERIFY(grid);
        const QList<QPair<QString, bool>> heard = choices(grid);
        QCOMPARE(heard.first().first, QString::fromUtf8("Đỏ"));
        QCOMPARE(heard.at(3).first, QString::fromUtf8("Xanh nõn chuối"));
        QCOMPARE(QAccessible::queryAccessibleInterface(hexEdit())->text(QAccessible::Name),
                 QString::fromUtf8("Mã màu hex"));
        QCOMPARE(picker()->hexField()->message()->text(), QString::fromUtf8("Hãy nhập #RRGGBB hoặc #RGB"));
        QCOMPARE(QAccessible::queryAccessibleInterface(hexEdit())->text(QAccessible::Description),
                 picker()->hexField()->message()->text());
        for (const char *name : {"Bổ túc", "Tương đồng", "Bộ ba"})
            QVERIFY2(find(frame(), QAccessible::Grouping, QString::fromUtf8(name)), name);
        QVERIFY(find(frame(), QAccessible::Grouping, QString::fromUtf8("Màu hài hòa")));
        QCOMPARE(picker()->harmonies()->captions().first()->text(), QString::fromUtf8("Bổ túc"));
    }
};

QTEST_MAIN(TestColourDialog)
#include "tst_colour_dialog.moc"
