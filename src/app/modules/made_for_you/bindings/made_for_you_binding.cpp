/*
 * Puts the screen's controller into the shared dependency container, where the view looks it up by
 * type.
 */
#include "app/modules/made_for_you/bindings/made_for_you_binding.h"

#include "app/modules/made_for_you/controllers/made_for_you_controller.h"
#include "framework/dependency_container.h"

void MadeForYouBinding::dependencies()
{
    DependencyContainer::instance().lazyPut<MadeForYouController>();
}
