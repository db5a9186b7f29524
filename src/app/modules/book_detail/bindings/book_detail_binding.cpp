/*
 * Registers the screen's controller lazily with the container, where BookDetailView looks it up.
 */
#include "app/modules/book_detail/bindings/book_detail_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/book_detail/controllers/book_detail_controller.h"

void BookDetailBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<BookDetailController>();
}
