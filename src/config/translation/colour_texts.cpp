/*
 * Holds one constant table of key, English text and Vietnamese text, and serves it in two forms.
 * addTo() puts each row into both language maps under the same key, so a key from this table is
 * never present in one language and absent from the other. keyOrder() walks the same rows and
 * returns the keys alone, so a new row reaches both results with no other change. Neither function
 * keeps state, so they can be called in any order.
 */
#include "config/translation/colour_texts.h"

namespace {
// One row of the table, filled by position: key, then English, then Vietnamese. The compiler can't
// tell the three strings apart, so swapped languages build without complaint. A row with its last
// string left out builds too: the pointer is then null, and fromUtf8() turns it into a null
// QString, which shows as an empty text. The pointers refer to string literals, which live as long
// as the process.
struct Text {
    const char *key;
    const char *en;
    const char *vi;
};

// The dialog's own texts, the palettes' names, then their colours' names.
const Text kTexts[] = {
    {"palette", "Palette", "Bảng màu"},
    {"hexColor", "Hex color", "Mã màu hex"},
    {"hexInvalid", "Use #RRGGBB or #RGB", "Hãy nhập #RRGGBB hoặc #RGB"},
    {"harmonyColors", "Color harmonies", "Màu hài hòa"},
    {"harmonyComplementary", "Complementary", "Bổ túc"},
    {"harmonyAnalogous", "Analogous", "Tương đồng"},
    {"harmonyTriadic", "Triadic", "Bộ ba"},

    {"paletteCrayons", "Crayon box", "Hộp bút sáp"},
    {"palettePastel", "Pastel", "Màu pastel"},
    {"paletteEarth", "Earth", "Sắc đất"},
    {"paletteOcean", "Ocean", "Đại dương"},
    {"paletteForest", "Forest", "Rừng xanh"},
    {"paletteSunset", "Sunset", "Hoàng hôn"},
    {"paletteSkin", "Skin tones", "Màu da"},
    {"paletteAutumn", "Autumn", "Mùa thu"},
    {"paletteSpring", "Spring", "Mùa xuân"},
    {"paletteCandy", "Candy", "Kẹo ngọt"},
    {"paletteGreys", "Greys", "Sắc xám"},
    {"paletteNeon", "Neon", "Màu neon"},

    {"colorOrange", "Orange", "Cam"},
    {"colorYellowGreen", "Yellow green", "Xanh nõn chuối"},
    {"colorSkyBlue", "Sky blue", "Xanh da trời"},
    {"colorViolet", "Violet", "Tím"},
    {"colorPink", "Pink", "Hồng"},
    {"colorRedViolet", "Red violet", "Đỏ tía"},
    {"colorTan", "Tan", "Nâu vàng"},
    {"colorPeach", "Peach", "Hồng đào"},
    {"colorGrey", "Grey", "Xám"},
    {"colorBlack", "Black", "Đen"},
    {"colorWhite", "White", "Trắng"},
    {"colorBabyPink", "Baby pink", "Hồng phấn"},
    {"colorApricot", "Apricot", "Vàng mơ"},
    {"colorButter", "Butter", "Vàng bơ"},
    {"colorMint", "Mint", "Xanh bạc hà"},
    {"colorSeafoam", "Seafoam", "Xanh bọt biển"},
    {"colorBabyBlue", "Baby blue", "Xanh da trời nhạt"},
    {"colorPeriwinkle", "Periwinkle", "Tím dừa cạn"},
    {"colorLavender", "Lavender", "Tím oải hương"},
    {"colorLilac", "Lilac", "Tím hoa cà"},
    {"colorSand", "Sand", "Màu cát"},
    {"colorOchre", "Ochre", "Vàng đất"},
    {"colorTerracotta", "Terracotta", "Đất nung"},
    {"colorClay", "Clay", "Đất sét"},
    {"colorOlive", "Olive", "Xanh ô liu"},
    {"colorMoss", "Moss", "Xanh rêu"},
    {"colorStone", "Stone", "Xám đá"},
    {"colorUmber", "Umber", "Nâu đất"},
    {"colorChocolate", "Chocolate", "Sô-cô-la"},
    {"colorCharcoal", "Charcoal", "Xám than"},
    {"colorFoam", "Foam", "Bọt sóng"},
    {"colorAqua", "Aqua", "Xanh nước biển"},
    {"colorTurquoise", "Turquoise", "Xanh ngọc lam"},
    {"colorAzure", "Azure", "Xanh thiên thanh"},
    {"colorOceanBlue", "Ocean blue", "Xanh đại dương"},
    {"colorDeepSea", "Deep sea", "Biển sâu"},
    {"colorNavy", "Navy", "Xanh hải quân"},
    {"colorCoral", "Coral", "San hô"},
    {"colorSage", "Sage", "Xanh lá xám"},
    {"colorLeaf", "Leaf", "Xanh lá cây"},
    {"colorFern", "Fern", "Xanh dương xỉ"},
    {"colorPine", "Pine", "Xanh lá thông"},
    {"colorDeepForest", "Deep forest", "Rừng sâu"},
    {"colorWood", "Wood", "Màu gỗ"},
    {"colorBark", "Bark", "Vỏ cây"},
    {"colorBerry", "Berry", "Quả mọng"},
    {"colorGold", "Gold", "Vàng kim"},
    {"colorAmber", "Amber", "Hổ phách"},
    {"colorTangerine", "Tangerine", "Cam quýt"},
    {"colorSalmon", "Salmon", "Hồng cá hồi"},
    {"colorRose", "Rose", "Hồng đậm"},
    {"colorMagenta", "Magenta", "Hồng sen"},
    {"colorPlum", "Plum", "Tím mận"},
    {"colorDusk", "Dusk", "Chạng vạng"},
    {"colorNightfall", "Nightfall", "Đêm xuống"},
    {"colorPorcelain", "Porcelain", "Sứ trắng"},
    {"colorIvory", "Ivory", "Ngà"},
    {"colorBeige", "Beige", "Be"},
    {"colorHoney", "Honey", "Mật ong"},
    {"colorCaramel", "Caramel", "Caramen"},
    {"colorBronze", "Bronze", "Đồng điếu"},
    {"colorChestnut", "Chestnut", "Hạt dẻ"},
    {"colorCocoa", "Cocoa", "Ca cao"},
    {"colorEspresso", "Espresso", "Cà phê"},
    {"colorEbony", "Ebony", "Gỗ mun"},
    {"colorMustard", "Mustard", "Vàng mù tạt"},
    {"colorHarvestGold", "Harvest gold", "Vàng lúa chín"},
    {"colorPumpkin", "Pumpkin", "Bí ngô"},
    {"colorRust", "Rust", "Gỉ sắt"},
    {"colorCrimson", "Crimson", "Đỏ thẫm"},
    {"colorMaroon", "Maroon", "Đỏ nâu"},
    {"colorCinnamon", "Cinnamon", "Quế"},
    {"colorCherryBlossom", "Cherry blossom", "Hoa anh đào"},
    {"colorPeachBlossom", "Peach blossom", "Hoa đào"},
    {"colorApricotBlossom", "Apricot blossom", "Hoa mai"},
    {"colorLemon", "Lemon", "Vàng chanh"},
    {"colorLime", "Lime", "Xanh chanh"},
    {"colorFreshGreen", "Fresh green", "Xanh lá non"},
    {"colorCottonCandy", "Cotton candy", "Kẹo bông"},
    {"colorBubblegum", "Bubblegum", "Kẹo cao su"},
    {"colorStrawberry", "Strawberry", "Dâu tây"},
    {"colorCherry", "Cherry", "Đỏ anh đào"},
    {"colorButterscotch", "Butterscotch", "Kẹo bơ"},
    {"colorSourApple", "Sour apple", "Táo xanh"},
    {"colorBlueRaspberry", "Blue raspberry", "Mâm xôi xanh"},
    {"colorGrape", "Grape", "Tím nho"},
    {"colorSilver", "Silver", "Bạc"},
    {"colorLightGrey", "Light grey", "Xám nhạt"},
    {"colorWarmGrey", "Warm grey", "Xám ấm"},
    {"colorSlate", "Slate", "Xám đá phiến"},
    {"colorDarkGrey", "Dark grey", "Xám đậm"},
    {"colorGraphite", "Graphite", "Than chì"},
    {"colorNeonRed", "Neon red", "Đỏ neon"},
    {"colorNeonOrange", "Neon orange", "Cam neon"},
    {"colorNeonYellow", "Neon yellow", "Vàng neon"},
    {"colorElectricLime", "Electric lime", "Chanh neon"},
    {"colorNeonGreen", "Neon green", "Xanh lá neon"},
    {"colorNeonCyan", "Neon cyan", "Xanh lơ neon"},
    {"colorNeonBlue", "Neon blue", "Xanh dương neon"},
    {"colorNeonPurple", "Neon purple", "Tím neon"},
    {"colorNeonPink", "Neon pink", "Hồng neon"},
};
} // namespace

// Adds to what the two maps already hold and doesn't clear them first. insert() replaces the value
// of a key that is already there, so a key shared with another source of texts takes the wording
// of whichever was added last. Keys therefore have to be unique over the whole translation table,
// not just among these rows.
void ColourTexts::addTo(QMap<QString, QString> &en, QMap<QString, QString> &vi)
{
    for (const Text &t : kTexts) {
        // The keys are plain ASCII, for which Latin-1 is enough; the texts need UTF-8, since the
        // Vietnamese ones have letters outside Latin-1. The row of "colorTan" ends as "Tan" in
        // `en` and "Nâu vàng" in `vi`.
        en.insert(QString::fromLatin1(t.key), QString::fromUtf8(t.en));
        vi.insert(QString::fromLatin1(t.key), QString::fromUtf8(t.vi));
    }
}

// Reads the order from the array because the maps filled by addTo() can't give it: QMap sorts by
// key, which would put "colorAmber" ahead of "palette", though "palette" is the first row here.
// The list starts "palette", "hexColor", "hexInvalid". A key entered in two rows would be listed
// twice here but stand only once in each map.
QStringList ColourTexts::keyOrder()
{
    QStringList keys;
    for (const Text &t : kTexts)
        keys << QString::fromLatin1(t.key);
    return keys;
}
