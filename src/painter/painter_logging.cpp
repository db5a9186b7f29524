/*
 * Defines the painter's logging category, with debug and info messages off by default.
 */
#include "painter/painter_logging.h"

Q_LOGGING_CATEGORY(lcPainter, "kelvory.painter", QtWarningMsg)
