#include "app/modules/popular_image/controllers/popular_image_controller.h"
