#include "painter/controllers/notifications/drawable_created_notification.h"
