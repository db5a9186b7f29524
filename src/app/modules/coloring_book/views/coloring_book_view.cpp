#include "app/modules/coloring_book/views/coloring_book_view.h"

#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "framework/dependency_container.h"

ColoringBookView::ColoringBookView(QWidget *parent) : QWidget(parent)
{
    lookUp<ColoringBookController>();
}
