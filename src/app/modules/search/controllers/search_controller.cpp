#include "app/modules/search/controllers/search_controller.h"
