#pragma once
// The menu a long press or a right click on a tile brings: a few named
// actions, shown where the pointer is, gone (and deleted) once closed.
#include <QList>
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

    // Pops the menu of `items` up over `owner`, which its actions live with.
    static QMenu *popup(QWidget *owner, const QList<Item> &items);

    // The object name of every tile's menu.
    static inline const QString objectName = QStringLiteral("pageTileMenu");
};
