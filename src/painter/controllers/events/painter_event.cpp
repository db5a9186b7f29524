#include "painter/controllers/events/painter_event.h"
