#include "painter/controllers/notifications/drawable_notification.h"
