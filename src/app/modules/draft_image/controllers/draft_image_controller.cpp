#include "app/modules/draft_image/controllers/draft_image_controller.h"
