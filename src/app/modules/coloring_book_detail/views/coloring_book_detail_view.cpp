#include "app/modules/coloring_book_detail/views/coloring_book_detail_view.h"

#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"
#include "framework/dependency_container.h"

// Constructs the widget of one book's screen and looks up its controller in the dependency
// container.
ColoringBookDetailView::ColoringBookDetailView(QWidget *parent) : QWidget(parent)
{
    lookUp<ColoringBookDetailController>();
}
