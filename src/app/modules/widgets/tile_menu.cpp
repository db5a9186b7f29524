/*
 * Builds a QMenu and returns while it is still open; the pointer is valid only until closing
 * deletes the menu.
 */
#include "app/modules/widgets/tile_menu.h"

#include <QMenu>

QMenu *TileMenu::popup(QWidget *owner, const QList<Item> &items, const QPoint &at)
{
    if (items.isEmpty())
        return nullptr;
    auto *menu = new QMenu(owner);
    menu->setObjectName(objectName);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Item &item : items)
        menu->addAction(item.text, owner, item.action);
    menu->popup(at);
    return menu;
}
