/*
 * Holds the palettes as one constant table and turns its entries into what the widgets need. A
 * palette is looked up by its id, which gives a position in the table; its colours and their names
 * are then taken as two separate lists that match index by index. The table stores text keys,
 * never translated text, so the names follow the language at the time they are asked for.
 */
#include "app/modules/widgets/colour_picker/colour_palettes.h"

#include "framework/translation_service.h"

// Builds a new list on each call, in table order. Its length and order must stay those of
// colourNames(), because the two are paired by index.
QList<QColor> ColourPalette::qColours() const
{
    QList<QColor> list;
    // fromRgba reads the top byte as opacity, which the plain QColor(QRgb) constructor ignores:
    // 0xFFD32F2F becomes red 211, green 47, blue 47 with alpha 255. An entry written without its
    // leading FF would come out fully transparent.
    for (const PaletteColour &c : colours)
        list << QColor::fromRgba(c.colour);
    return list;
}

// Looks every key up again on each call, so a list fetched before a change of language keeps the
// old words and has to be fetched again.
QStringList ColourPalette::colourNames() const
{
    QStringList names;
    // A key names a text and does not identify a colour: "colorPeach" is 0xFFFFCBA4 in the crayons
    // and 0xFFFFDAB9 in the pastels. Compare colours by value, not by name.
    for (const PaletteColour &c : colours)
        names << tr_(c.nameKey);
    return names;
}

// The table is built once, on the first call, and lives until the program ends, so references to
// it and to its palettes stay valid. The order matters: the first entry is the default, and
// indexOf() returns positions in this list. Each entry is id, name key, then colours; new palettes
// have to keep within minColours and maxColours, which nothing here checks.
const QList<ColourPalette> &ColourPalettes::all()
{
    // Opaque colours, light to dark or round the hue circle, so that a row
    // reads in order.
    static const QList<ColourPalette> palettes{
        {"crayons",
         "paletteCrayons",
         {{0xFFD32F2F, "colorRed"},
          {0xFFF57C00, "colorOrange"},
          {0xFFFBC02D, "colorYellow"},
          {0xFF9CCC65, "colorYellowGreen"},
          {0xFF388E3C, "colorGreen"},
          {0xFF4FC3F7, "colorSkyBlue"},
          {0xFF1976D2, "colorBlue"},
          {0xFF7B1FA2, "colorViolet"},
          {0xFFF06292, "colorPink"},
          {0xFFAD1457, "colorRedViolet"},
          {0xFF795548, "colorBrown"},
          {0xFFD2B48C, "colorTan"},
          {0xFFFFCBA4, "colorPeach"},
          {0xFF9E9E9E, "colorGrey"},
          {0xFF212121, "colorBlack"},
          {0xFFFFFFFF, "colorWhite"}}},
        {"pastel",
         "palettePastel",
         {{0xFFF8BBD0, "colorBabyPink"},
          {0xFFFFDAB9, "colorPeach"},
          {0xFFFFE0B2, "colorApricot"},
          {0xFFFFF1A8, "colorButter"},
          {0xFFB9F6CA, "colorMint"},
          {0xFFB2DFDB, "colorSeafoam"},
          {0xFFB3E5FC, "colorBabyBlue"},
          {0xFFC5CAE9, "colorPeriwinkle"},
          {0xFFD1C4E9, "colorLavender"},
          {0xFFE1BEE7, "colorLilac"}}},
        {"earth",
         "paletteEarth",
         {{0xFFD8C3A5, "colorSand"},
          {0xFFCC8E35, "colorOchre"},
          {0xFFC0603B, "colorTerracotta"},
          {0xFFB66A50, "colorClay"},
          {0xFF6B7B3A, "colorOlive"},
          {0xFF5A6E3A, "colorMoss"},
          {0xFF8D8579, "colorStone"},
          {0xFF635147, "colorUmber"},
          {0xFF5D3A1A, "colorChocolate"},
          {0xFF36454F, "colorCharcoal"}}},
        {"ocean",
         "paletteOcean",
         {{0xFFE0F7FA, "colorFoam"},
          {0xFF9FE2BF, "colorSeafoam"},
          {0xFF4DD0E1, "colorAqua"},
          {0xFF1ABC9C, "colorTurquoise"},
          {0xFF00796B, "colorTeal"},
          {0xFF3A86FF, "colorAzure"},
          {0xFF1565C0, "colorOceanBlue"},
          {0xFF13315C, "colorDeepSea"},
          {0xFF0B2545, "colorNavy"},
          {0xFFFF7F50, "colorCoral"},
          {0xFFE9D8A6, "colorSand"}}},
        {"forest",
         "paletteForest",
         {{0xFF9CAF88, "colorSage"},
          {0xFF8A9A5B, "colorMoss"},
          {0xFF6AA84F, "colorLeaf"},
          {0xFF4F7942, "colorFern"},
          {0xFF556B2F, "colorOlive"},
          {0xFF01796F, "colorPine"},
          {0xFF1B4D3E, "colorDeepForest"},
          {0xFF8B5A2B, "colorWood"},
          {0xFF5C4033, "colorBark"},
          {0xFF8E244D, "colorBerry"}}},
        {"sunset",
         "paletteSunset",
         {{0xFFFFC300, "colorGold"},
          {0xFFFFA000, "colorAmber"},
          {0xFFFF8C42, "colorTangerine"},
          {0xFFFF6F61, "colorCoral"},
          {0xFFFA8072, "colorSalmon"},
          {0xFFE75480, "colorRose"},
          {0xFFC2185B, "colorMagenta"},
          {0xFF8E4585, "colorPlum"},
          {0xFF5B3A6B, "colorDusk"},
          {0xFF2E2A5A, "colorNightfall"}}},
        {"skin",
         "paletteSkin",
         {{0xFFFDE7D6, "colorPorcelain"},
          {0xFFF6D7BE, "colorIvory"},
          {0xFFEEC1A0, "colorBeige"},
          {0xFFE0A878, "colorHoney"},
          {0xFFC68A5C, "colorCaramel"},
          {0xFFA86B43, "colorBronze"},
          {0xFF8D5532, "colorChestnut"},
          {0xFF6E3F26, "colorCocoa"},
          {0xFF4E2A1A, "colorEspresso"},
          {0xFF3B2219, "colorEbony"}}},
        {"autumn",
         "paletteAutumn",
         {{0xFFD4A017, "colorMustard"},
          {0xFFDA9100, "colorHarvestGold"},
          {0xFFE87722, "colorPumpkin"},
          {0xFFB7410E, "colorRust"},
          {0xFFA4161A, "colorCrimson"},
          {0xFF800000, "colorMaroon"},
          {0xFF954535, "colorChestnut"},
          {0xFF8B4513, "colorCinnamon"},
          {0xFF708238, "colorOlive"},
          {0xFF6B3E5E, "colorPlum"}}},
        {"spring",
         "paletteSpring",
         {{0xFFFFC7D4, "colorCherryBlossom"},
          {0xFFF06C9B, "colorPeachBlossom"},
          {0xFFFFD23F, "colorApricotBlossom"},
          {0xFFFFF44F, "colorLemon"},
          {0xFFA4C639, "colorLime"},
          {0xFF7CCB5D, "colorFreshGreen"},
          {0xFF98E6B8, "colorMint"},
          {0xFF87CEEB, "colorSkyBlue"},
          {0xFFC8A2C8, "colorLilac"},
          {0xFFB57EDC, "colorLavender"}}},
        {"candy",
         "paletteCandy",
         {{0xFFFFBCD9, "colorCottonCandy"},
          {0xFFFF77BC, "colorBubblegum"},
          {0xFFFC5A8D, "colorStrawberry"},
          {0xFFDE3163, "colorCherry"},
          {0xFFE3963E, "colorButterscotch"},
          {0xFFFFF176, "colorLemon"},
          {0xFFA0E85B, "colorSourApple"},
          {0xFFAAF0D1, "colorMint"},
          {0xFF0CBFE9, "colorBlueRaspberry"},
          {0xFF6F2DA8, "colorGrape"}}},
        {"greys",
         "paletteGreys",
         {{0xFFFFFFFF, "colorWhite"},
          {0xFFE0E0E0, "colorSilver"},
          {0xFFBDBDBD, "colorLightGrey"},
          {0xFFA39E93, "colorWarmGrey"},
          {0xFF9E9E9E, "colorGrey"},
          {0xFF708090, "colorSlate"},
          {0xFF616161, "colorDarkGrey"},
          {0xFF424242, "colorGraphite"},
          {0xFF303030, "colorCharcoal"},
          {0xFF000000, "colorBlack"}}},
        {"neon",
         "paletteNeon",
         {{0xFFFF073A, "colorNeonRed"},
          {0xFFFF5F1F, "colorNeonOrange"},
          {0xFFFFF01F, "colorNeonYellow"},
          {0xFFCCFF00, "colorElectricLime"},
          {0xFF39FF14, "colorNeonGreen"},
          {0xFF0FF0FC, "colorNeonCyan"},
          {0xFF1F51FF, "colorNeonBlue"},
          {0xFFBC13FE, "colorNeonPurple"},
          {0xFFFF10F0, "colorNeonPink"}}},
    };
    return palettes;
}

// Compares ids exactly, including case: "crayons" gives 0, "pastel" 1 and "neon" 11, while
// "Pastel" gives -1. If two palettes shared an id, the later one could not be found.
int ColourPalettes::indexOf(const QString &id)
{
    const QList<ColourPalette> &palettes = all();
    for (qsizetype i = 0; i < palettes.size(); ++i) {
        if (id == QLatin1String(palettes.at(i).id))
            return int(i);
    }
    // An unknown or empty id ends here, for instance one kept for a palette since removed. Callers
    // must test for -1 before using the result as an index.
    return -1;
}
