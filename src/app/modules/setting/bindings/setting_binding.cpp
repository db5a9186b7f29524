/*
 * Registers SettingController with the dependency container, under its own type, for later lookup.
 */
#include "app/modules/setting/bindings/setting_binding.h"

#include "framework/dependency_container.h"
#include "app/modules/setting/controllers/setting_controller.h"

void SettingBinding::dependencies()
{
    auto &c = DependencyContainer::instance();
    c.lazyPut<SettingController>();
}
