#pragma once
#include <QLoggingCategory>

// Diagnostics of the painting engine (controller, history, painting).
Q_DECLARE_LOGGING_CATEGORY(lcPainter)
