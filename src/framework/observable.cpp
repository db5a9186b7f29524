/*
 * Connects rebuild to each source, then runs it once to fill the view.
 */
#include "framework/observable.h"

void observe(QObject *context, std::initializer_list<Observable *> sources, const std::function<void()> &rebuild)
{
    for (Observable *o : sources)
        QObject::connect(o, &Observable::changed, context, rebuild);
    rebuild();
}
