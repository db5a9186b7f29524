/*
 * Registers DraftImageController with the shared dependency container, so that the drafts view can
 * look it up.
 */
#include "app/modules/draft_image/bindings/draft_image_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/draft_image/controllers/draft_image_controller.h"

void DraftImageBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<DraftImageController>();
}
