/*
 * Registers NewestImageController with the dependency container, where the newest pages' view
 * looks it up.
 */
#include "app/modules/newest_image/bindings/newest_image_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/newest_image/controllers/newest_image_controller.h"

void NewestImageBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<NewestImageController>();
}
