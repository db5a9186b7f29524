#include "painter/controllers/settings/text_settings.h"
