#include "painter/controllers/settings/shape_settings.h"
