/*
 * Registers LanguageController lazily with the shared container, for LanguageView to look up.
 */
#include "app/modules/language/bindings/language_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/language/controllers/language_controller.h"

void LanguageBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<LanguageController>();
}
