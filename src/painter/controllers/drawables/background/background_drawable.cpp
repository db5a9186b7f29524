#include "painter/controllers/drawables/background/background_drawable.h"
