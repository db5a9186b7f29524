#include "app/modules/language/controllers/language_controller.h"
