#include "app/modules/setting/controllers/setting_controller.h"
