#pragma once
// The menu a long press, a right click or the menu key on a tile brings: a
// few named actions, shown where it was asked for, gone (and deleted) once
// closed. It is a QMenu: the keyboard moves through it and a screen reader
// finds it as a popup menu while it is open.
#include <QCursor>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

class QMenu;
class QWidget;

class TileMenu {
public:
    struct Item {
        QString text;
        std::function<void()> action;
    };

    // Pops the menu of `items` up over `owner`, which its actions live with,
    // at `at` (global coordinates; a grid's menuAnchor()).
    static QMenu *popup(QWidget *owner, const QList<Item> &items, const QPoint &at = QCursor::pos());

    // The object name of every tile's menu.
    static inline const QString objectName = QStringLiteral("pageTileMenu");
};
