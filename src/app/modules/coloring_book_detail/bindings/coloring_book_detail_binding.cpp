/*
 * Registers ColoringBookDetailController with the shared dependency container, so that the book's
 * screen can look it up.
 */
#include "app/modules/coloring_book_detail/bindings/coloring_book_detail_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/coloring_book_detail/controllers/coloring_book_detail_controller.h"

void ColoringBookDetailBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<ColoringBookDetailController>();
}
