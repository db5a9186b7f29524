/*
 * Runs RecentColours against a real settings file and checks how the colour card shows the list.
 * Before each test, init() empties the stored list and loads the store again, so nothing carries
 * over. storeRaw() and readRaw() reach the file through their own QSettings, past the loaded
 * SharedPreference, and reload() plays the part of a new run of the program. The card tests fill
 * the list first, then open the card in a ScreenFrame through openCard(), and cleanup() takes the
 * frame down again.
 */
#include "app/helper/recent_colours.h"
#include "app/helper/shared_preference_helper.h"
#include "app/modules/widgets/colour_picker/colour_picker.h"
#include "app/modules/widgets/colour_picker/harmony_suggestions.h"
#include "app/modules/widgets/colour_picker/hex_colour_field.h"
#include "app/modules/widgets/colour_picker/palette_chooser.h"
#include "app/modules/widgets/colour_picker/saturation_value_area.h"
#include "app/modules/widgets/colour_picker/swatch_row.h"
#include "app/modules/widgets/paint/colour_card.h"
#include "config/translation/app_translation.h"
#include "framework/router.h"
#include "framework/screen_frame.h"
#include "framework/translation_service.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using Rgbas = QList<QRgb>;
// Lets the list travel in a QVariant, as the data columns need. It stands outside the unnamed
// namespace because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Rgbas)

namespace {
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kVietnamese(QLocale::Vietnamese, QLocale::Vietnam);

// Compares colours as plain 0xAARRGGBB numbers, alpha included, so a difference in how a QColor
// was made doesn't matter.
Rgbas rgbasOf(const QList<QColor> &colours)
{
    Rgbas out;
    for (const QColor &c : colours)
        out.append(c.rgba());
    return out;
}

// Writes the settings file behind the loaded store's back.
void storeRaw(const QVariant &value)
{
    // Format, scope and names must match those in readRaw(), or the two would work on different
    // files.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory");
    if (value.isValid())
        s.setValue(RecentColours::key, value);
    else
        s.remove(RecentColours::key);
    // Writes the change out now, so that the next reader of the file finds it.
    s.sync();
}

QVariant readRaw()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kelvory", "Kelvory");
    return s.value(RecentColours::key);
}

// Dropping the loaded store first makes init() read the file again, so what comes back is what was
// really saved.
void reload()
{
    SharedPreference::unload();
    SharedPreference::init();
}
} // namespace

// Qt Test calls init() and cleanup() around each test function and around each of its data rows,
// so every row starts with an empty list and no card.
class TestRecentColours : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<ScreenFrame> m_frame;
    // Borrowed: the card sits in the frame's widget tree once the dialog is open, and cleanup()
    // clears the pointer when the frame goes.
    ColourCard *m_card = nullptr;

    // Opens the card as the coloring screen does, in a window of `size`, and
    // waits until it has faded in.
    void openCard(const QColor &initial, QSize size = QSize(1100, 800))
    {
        // The frame is sized and shown before the card is made, because the card is handed the
        // frame's height in its constructor.
        m_frame = std::make_unique<ScreenFrame>();
        m_frame->resize(size);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_card = new ColourCard(initial, m_frame->height());
        m_frame->router()->openDialog(m_card);
        // The fade is a graphics effect on the card's parent. Until it is gone, colours in a
        // grabbed picture would be blended and exact pixel checks would fail.
        QTRY_VERIFY(m_card->parentWidget() && !m_card->parentWidget()->graphicsEffect());
    }
    QRect shownRect(QWidget *part) const
    {
        // Maps into the frame's coordinates, so parts with different parents can be compared and
        // their centres used in the frame's picture and in childAt().
        return QRect(part->mapTo(m_frame.get(), QPoint(0, 0)), part->size());
    }

private slots:
    void initTestCase()
    {
        auto &t = TranslationService::instance();
        t.setKeys(AppTranslation().keys());
        t.setFallbackLocale(kEnglish);
    }
    void init()
    {
        // Set again for each test, since one of them switches to Vietnamese.
        TranslationService::instance().setLocale(kEnglish);
        // The store is unloaded before the key is removed and loaded only afterwards, so it starts
        // from the emptied file.
        SharedPreference::unload();
        storeRaw(QVariant());
        SharedPreference::init();
    }
    void cleanup()
    {
        m_frame.reset();
        m_card = nullptr;
    }

    void listRules_data()
    {
        // The first column is in order of use and the second in list order, newest first.
        QTest::addColumn<Rgbas>("used");
        QTest::addColumn<Rgbas>("expected");
        QTest::newRow("newest first")
            << Rgbas{0xFF112233, 0xFF445566, 0xFF778899} << Rgbas{0xFF778899, 0xFF445566, 0xFF112233};
        QTest::newRow("used again moves to the front")
            << Rgbas{0xFF112233, 0xFF445566, 0xFF778899, 0xFF112233}
            << Rgbas{0xFF112233, 0xFF778899, 0xFF445566};
        QTest::newRow("used twice in a row is one entry")
            << Rgbas{0xFF112233, 0xFF112233} << Rgbas{0xFF112233};
        QTest::newRow("alpha makes another colour")
            << Rgbas{0xFF112233, 0x80112233, 0x00112233} << Rgbas{0x00112233, 0x80112233, 0xFF112233};
        // The ten colours are greys from 0xFF101010 to 0xFFA0A0A0, all different. Using them in
        // turn leaves the tenth down to the third, with the first two dropped.
        Rgbas ten, lastEight;
        for (QRgb i = 1; i <= 10; ++i)
            ten.append(0xFF000000 | i * 0x101010);
        for (QRgb i = 10; i >= 3; --i)
            lastEight.append(0xFF000000 | i * 0x101010);
        QTest::newRow("at most eight, the oldest dropped") << ten << lastEight;
        // With eight in the list, the one moved forward must not push the
        // oldest out.
        Rgbas eightThenThird = ten.mid(0, 8);
        // Eight colours are used and then the third again, so the expected order is 3, 8, 7, 6, 5,
        // 4, 2, 1. The first stays because the list did not grow.
        eightThenThird.append(ten.at(2));
        Rgbas moved{ten.at(2)};
        for (int i = 7; i >= 0; --i)
            if (i != 2)
                moved.append(ten.at(i));
        QTest::newRow("a full list moving one keeps all eight") << eightThenThird << moved;
    }
    void listRules()
    {
        QFETCH(Rgbas, used);
        QFETCH(Rgbas, expected);
        for (QRgb rgba : used)
            RecentColours::use(QColor::fromRgba(rgba));
        QCOMPARE(rgbasOf(RecentColours::colours()), expected);
        reload();
        QCOMPARE(rgbasOf(RecentColours::colours()), expected); // kept across runs
    }

    void storedAsArgbTexts()
    {
        // The alpha comes first in the text, so 0x80112233 is stored as #80112233.
        RecentColours::use(QColor::fromRgba(0x80112233));
        RecentColours::use(QColor::fromRgba(0xFFAABBCC));
        QCOMPARE(readRaw().toStringList(), QStringList({"#FFAABBCC", "#80112233"}));
        // The language stays under its own key, untouched.
        QVERIFY(SharedPreference::setString("vi"));
        // Another colour is saved after the language, so a save that disturbed other keys would
        // show in the checks below.
        RecentColours::use(QColor::fromRgba(0xFF010203));
        reload();
        QCOMPARE(SharedPreference::getString(), QString("vi"));
        QCOMPARE(RecentColours::colours().size(), 3);
    }

    void unreadableEntriesAreSkipped_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Rgbas>("expected");
        // Only texts with a # and eight hex digits are kept. A colour name, a wrong length, a
        // letter that is no hex digit and even the six-digit form without alpha are passed over,
        // and the rest keep their order.
        QTest::newRow("mixed") << QVariant(QStringList{"#FF112233", "red", "#12345", "#GG112233", "",
                                                       "#112233", "#80112233"})
                               << Rgbas{0xFF112233, 0x80112233};
        // The INI format writes a list of one text just like a plain text. The small letters check
        // that the case of the digits doesn't matter.
        QTest::newRow("one entry") << QVariant(QStringList{"#ff112233"}) << Rgbas{0xFF112233};
        // The third text is the first colour again in small letters, so it is dropped and the
        // first place stands.
        QTest::newRow("duplicates once")
            << QVariant(QStringList{"#FF112233", "#80112233", "#ff112233"}) << Rgbas{0xFF112233, 0x80112233};
        // Stored lists are already newest first, so the first eight of the ten are the ones to
        // keep.
        QStringList ten;
        Rgbas firstEight;
        for (QRgb i = 1; i <= 10; ++i) {
            ten.append(QColor::fromRgba(0xFF000000 | i * 0x101010).name(QColor::HexArgb));
            if (i <= 8)
                firstEight.append(0xFF000000 | i * 0x101010);
        }
        QTest::newRow("more than eight") << QVariant(ten) << firstEight;
        QTest::newRow("not a list") << QVariant(42) << Rgbas{};
    }
    void unreadableEntriesAreSkipped()
    {
        QFETCH(QVariant, stored);
        QFETCH(Rgbas, expected);
        storeRaw(stored);
        reload();
        QCOMPARE(rgbasOf(RecentColours::colours()), expected);
        // A new colour goes in front of the readable ones.
        RecentColours::use(QColor::fromRgba(0xFFFEDCBA));
        expected.prepend(0xFFFEDCBA);
        // With eight readable entries the new colour makes nine, and the cut to maxCount drops the
        // last; shorter lists pass through whole.
        QCOMPARE(rgbasOf(RecentColours::colours()), expected.mid(0, RecentColours::maxCount));
    }

    // Every stroke reports its colour: the first one already in front leaves
    // the settings file alone.
    void colourAlreadyFirstWritesNothing()
    {
        RecentColours::use(QColor::fromRgba(0xFF112233));
        // This value serves as a marker: if it is still in the file after the next use, nothing
        // was written.
        storeRaw(QStringList{"#FF445566"}); // changed behind the store's back
        RecentColours::use(QColor::fromRgba(0xFF112233));
        QCOMPARE(readRaw().toStringList(), QStringList{"#FF445566"});
        // A different colour does cause a write, and it saves the loaded list, which never
        // contained the marker.
        RecentColours::use(QColor::fromRgba(0xFF778899));
        QCOMPARE(readRaw().toStringList(), QStringList({"#FF778899", "#FF112233"}));
    }

    void storeNotLoadedKeepsTheSession()
    {
        // The file holds a colour the unloaded store must not show. Colours used meanwhile live in
        // memory only, and loading the store replaces them with the file's list.
        storeRaw(QStringList{"#FF445566"});
        SharedPreference::unload();
        QVERIFY(RecentColours::colours().isEmpty());
        RecentColours::use(QColor::fromRgba(0xFF112233));
        RecentColours::use(QColor::fromRgba(0xFF778899));
        QCOMPARE(rgbasOf(RecentColours::colours()), Rgbas({0xFF778899, 0xFF112233}));
        SharedPreference::init();
        QCOMPARE(rgbasOf(RecentColours::colours()), Rgbas{0xFF445566}); // nothing was written
    }

    void cardShowsAndPicksRecentColours()
    {
        const Rgbas recent{0xFFE91E63, 0xFF00BCD4, 0xFF8BC34A};
        // Runs from the back so that the first colour of recent is used last and ends up newest.
        for (auto it = recent.crbegin(); it != recent.crend(); ++it)
            RecentColours::use(QColor::fromRgba(*it));
        openCard(QColor(0xFF0284C7));
        ColourPicker *picker = m_card->picker();
        QVERIFY(picker->recent()->isVisible());
        QVERIFY(picker->recentCaption()->isVisible());
        QCOMPARE(picker->recentCaption()->text(), QString("Recent Colors"));

        // Drawn in order, newest first, under the presets, inside the card.
        const QList<ColourSwatch *> swatches = picker->recent()->swatches();
        QCOMPARE(swatches.size(), recent.size());
        // The whole frame is grabbed, so the rectangles from shownRect() point at the right
        // pixels.
        const QImage shot = m_frame->grab().toImage();
        const QRect presets = shownRect(picker->presets());
        const QRect card = shownRect(m_card);
        for (int i = 0; i < swatches.size(); ++i) {
            const QRect shown = shownRect(swatches.at(i));
            QVERIFY(card.contains(shown));
            QVERIFY(shown.top() > presets.bottom());
            QCOMPARE(shot.pixel(shown.center()), recent.at(i));
            // childAt() finds the topmost widget, so this shows that nothing covers the swatch.
            QCOMPARE(m_frame->childAt(shown.center()), swatches.at(i));
        }

        // A click picks the colour like any pick and the picker shows it.
        QSignalSpy picked(m_card, &ColourCard::colourPicked);
        ColourSwatch *second = swatches.at(1);
        QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
        QCOMPARE(picked.count(), 1);
        // Swatch 1 is the second newest colour, 0xFF00BCD4, which differs from the colour the card
        // opened with.
        QCOMPARE(picked.at(0).at(0).value<QColor>().rgba(), recent.at(1));
        QCOMPARE(picker->colour().rgba(), recent.at(1));
        QVERIFY(second->isSelected());
        QWidget *preview = picker->findChild<QWidget *>("colourPreview");
        QVERIFY(preview);
        QCOMPARE(preview->grab().toImage().pixel(preview->rect().center()), recent.at(1));
        // Picking does not make a colour recent; using it for a stroke does.
        QCOMPARE(rgbasOf(RecentColours::colours()), recent);

        // The language changes while the card is open, so its texts must follow without it being
        // opened again.
        TranslationService::instance().updateLocale(kVietnamese);
        QCOMPARE(picker->recentCaption()->text(), QString::fromUtf8("Màu gần đây"));
        QCOMPARE(m_card->closeButton()->text(), QString::fromUtf8("Đóng"));
    }

    void cardWithoutRecentColoursHidesTheRow()
    {
        // init() left the list empty, and no colour is used before the card opens.
        openCard(QColor(0xFF0284C7));
        ColourPicker *picker = m_card->picker();
        QVERIFY(picker->presets()->isVisible());
        QVERIFY(!picker->recent()->isVisible());
        QVERIFY(!picker->recentCaption()->isVisible());
        // It takes no room: the harmonies follow the palettes closely.
        const int gap = shownRect(picker->harmonies()).top() - shownRect(picker->palettes()).bottom();
        QVERIFY2(gap < 20, qPrintable(QString::number(gap)));
    }

    // Eight recent colours must not push the card out of short windows.
    void cardWithRecentColoursFitsShortWindows_data()
    {
        // The three windows 1100 wide differ only in height, so height alone decides between one
        // column and two there.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("twoColumns");
        QTest::newRow("640x520") << QSize(640, 520) << true;
        QTest::newRow("1100x800") << QSize(1100, 800) << true;
        // One column would fit without the recent row, not with it.
        QTest::newRow("1100x880") << QSize(1100, 880) << true;
        QTest::newRow("1100x1000") << QSize(1100, 1000) << false;
    }
    void cardWithRecentColoursFitsShortWindows()
    {
        QFETCH(QSize, window);
        QFETCH(bool, twoColumns);
        // The greys run from 0x1F1F1F to 0xF8F8F8 without carrying between channels, giving eight
        // different entries, a full row.
        for (QRgb i = 1; i <= 8; ++i)
            RecentColours::use(QColor::fromRgba(0xFF000000 | i * 0x1F1F1F));
        openCard(QColor(0xFF0284C7), window);
        QCOMPARE(m_card->isTwoColumns(), twoColumns);
        // A card at its size hint was not squeezed to fit, and the fixed 300 x 300 area below
        // shows that the space was not taken from there.
        QCOMPARE(m_card->size(), m_card->sizeHint());
        ColourPicker *picker = m_card->picker();
        QCOMPARE(picker->area()->size(), QSize(300, 300));
        const QList<ColourSwatch *> recent = picker->recent()->swatches();
        QCOMPARE(recent.size(), 8);
        const QList<ColourSwatch *> palette = picker->palettes()->swatches()->swatches();
        const QList<SwatchRow *> harmonies = picker->harmonies()->rows();
        // The last swatch of each group is included because it is the one most likely to be cut
        // off or covered.
        const QList<QWidget *> parts{
            m_card->closeButton(), picker->area(), picker->hexField()->edit(),         recent.first(),
            recent.last(),         palette.last(), harmonies.last()->swatches().last()};
        for (QWidget *part : parts) {
            // Inside the card, whole: the card is cut to the window's size.
            const QRect shown = shownRect(part);
            QVERIFY2(shownRect(m_card).contains(shown), qPrintable(part->objectName()));
            QCOMPARE(m_frame->childAt(shown.center()), part);
        }
    }
};

// The card and its frame are widgets, which need the application object this macro creates before
// the tests run.
QTEST_MAIN(TestRecentColours)
#include "tst_recent_colours.moc"
