/*
 * Registers SearchController with the dependency container, where the search screen looks it up.
 */
#include "app/modules/search/bindings/search_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/search/controllers/search_controller.h"

void SearchBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<SearchController>();
}
