/*
 * Registers MyPagesController lazily with the shared container when the binding is applied.
 */
#include "app/modules/my_pages/bindings/my_pages_binding.h"

#include "app/modules/my_pages/controllers/my_pages_controller.h"
#include "framework/dependency_container.h"

void MyPagesBinding::dependencies()
{
    DependencyContainer::instance().lazyPut<MyPagesController>();
}
