#include "painter/controllers/notifications/notification.h"
