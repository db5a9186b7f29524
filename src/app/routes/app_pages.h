#pragma once
// The named routes, in table order. The coloring screen is not here: it is
// opened as an unnamed page.
#include "framework/router.h"

#include <QList>

class AppPages {
public:
    static inline const QString initial = QStringLiteral("/home");
    static QList<RouteDefinition> routes();
};
