#include "app/modules/book_detail/views/book_detail_view.h"

#include "app/modules/book_detail/controllers/book_detail_controller.h"
#include "framework/dependency_container.h"

BookDetailView::BookDetailView(QWidget *parent) : QWidget(parent)
{
    lookUp<BookDetailController>();
}
