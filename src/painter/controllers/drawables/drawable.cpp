#include "painter/controllers/drawables/drawable.h"
