#include "painter/controllers/settings/scale_settings.h"
