#include "app/modules/newest_image/controllers/newest_image_controller.h"
