/*
 * Registers ColoringBookController with the shared dependency container, so that the view can look
 * it up.
 */
#include "app/modules/coloring_book/bindings/coloring_book_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"

void ColoringBookBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<ColoringBookController>();
}
