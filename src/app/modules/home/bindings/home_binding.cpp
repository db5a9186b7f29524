/*
 * Registers the controllers of the home screen and of its five tabs with the shared container.
 * HomeView looks up its HomeController while it is being constructed, so these registrations have
 * to be made before that view is built.
 */
#include "app/modules/home/bindings/home_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "app/modules/coloring_book/controllers/coloring_book_controller.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "app/modules/my_pages/controllers/my_pages_controller.h"

void HomeBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<HomeController>();
    c.lazyPut<NewestImageController>();
    c.lazyPut<PopularImageController>();
    c.lazyPut<ColoringBookController>();
    c.lazyPut<DraftImageController>();
    c.lazyPut<MyPagesController>();
}
