#pragma once
// The app's icons, drawn with QPainter at any size (no icon font to ship).
#include <QColor>
#include <QIcon>

namespace Icons {
QIcon arrowBack(const QColor &color);
QIcon search(const QColor &color);
QIcon moreVert(const QColor &color);
QIcon info(const QColor &color);       // an i in a circle outline
QIcon privacyTip(const QColor &color); // a shield with an i
QIcon language(const QColor &color);   // a globe
QIcon check(const QColor &color);
QIcon checkCircle(const QColor &color);
QIcon error(const QColor &color);
QIcon close(const QColor &color);
QIcon download(const QColor &color);
QIcon image(const QColor &color);
QIcon saveAs(const QColor &color);
QIcon print(const QColor &color); // a printer with its sheet
QIcon undo(const QColor &color);
QIcon redo(const QColor &color);
QIcon brush(const QColor &color);
QIcon bucket(const QColor &color); // the fill tool
QIcon eraser(const QColor &color);
QIcon brokenImage(const QColor &color);
QIcon refresh(const QColor &color);
// The coloring screen's page moves and zoom.
QIcon hand(const QColor &color); // the "none" tool: the page moves
QIcon zoomIn(const QColor &color);
QIcon zoomOut(const QColor &color);
QIcon fitPage(const QColor &color);    // four corners around the page
QIcon actualSize(const QColor &color); // "1:1" in a frame
QIcon keyboard(const QColor &color);   // the shortcut list
} // namespace Icons
