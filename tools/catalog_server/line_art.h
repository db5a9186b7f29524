#pragma once
// Rendering of coloring pages: line art on a transparent background, so that
// the strokes painted beneath it show through everywhere but on the lines.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace LineArt {

struct BuiltIn {
    const char *key;
    const char *name;
    const char *nameVi;
};

// The drawings the service makes itself when it is given no folder.
const QList<BuiltIn> &builtIns();

// Renders a source file (.svg rasterised, .png decoded) or, with an empty
// path, the built-in drawing `builtin`, centred and scaled to fit inside
// `canvas` with a margin. White becomes transparent. A null image and
// `error` filled on failure.
// `outlined`: an SVG source drawn as its outlines (outlineSvg).
QImage render(const QString &sourcePath, int builtin, QSize canvas, QString *error = nullptr,
              bool outlined = false);

// Turns white into transparency and lighter shades into partly transparent
// darker ones, so that the picture over white looks as before.
void whiteToAlpha(QImage &image);

// Stretches the opacity so that the darkest lines are fully opaque: pale
// or hairline drawings then read as clear outlines.
void normaliseInk(QImage &image);

// Whether a source reads as a coloring page: little ink, mostly
// black-and-white. Photos, filled silhouettes and coloured frames fail.
// `hasBackdrop`: the file is the overlay of a colour backdrop; such an
// overlay must also hold enough lines to be worth coloring on its own.
bool looksLikeLineArt(const QString &path, bool hasBackdrop);

// The line art of a clip-art SVG document: its lines black, its light and
// coloured fills white (they still hide what lies under them), dark fills
// black. What a clip-art picture gives to color.
QByteArray outlineSvg(const QByteArray &svg);

// Whether a clip-art SVG document, as outlineSvg() makes it, is a coloring
// page: dark lines on a light ground, little ink, no photo, no text and no
// large dark fills, and lines that close regions to color; rendered small,
// and then as it is served, where it must also pass the app's own test of
// clean line art (on its own and on white).
bool isColoringPage(const QByteArray &svg);
// Clip-art files larger than this are scenes or traced photos: not judged.
inline constexpr qint64 maxClipArtBytes = 1536 * 1024;

// The picture flattened onto white (for thumbnails).
QImage onWhite(const QImage &picture);

// Sources larger than this (either side) are refused rather than decoded.
inline constexpr int maxSourceSide = 8192;

} // namespace LineArt
