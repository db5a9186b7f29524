/*
 * Registers PopularImageController with the shared container through lazyPut, for PopularImageView
 * to look up.
 */
#include "app/modules/popular_image/bindings/popular_image_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/popular_image/controllers/popular_image_controller.h"

void PopularImageBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<PopularImageController>();
}
