#include "framework/dependency_container.h"

#include <QList>

DependencyContainer &DependencyContainer::instance()
{
    static DependencyContainer container;
    return container;
}

void DependencyContainer::putFactory(std::type_index type, const char *, Factory factory)
{
    if (m_entries.contains(type))
        return;
    Entry e;
    e.factory = std::move(factory);
    e.registeredBy = m_currentRoute ? m_currentRoute() : -1;
    m_entries.insert(type, std::move(e));
}

Controller *DependencyContainer::findOrCreate(std::type_index type, const char *name)
{
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw DependencyNotFound(std::string("\"") + name + "\" not found. You need to register it first");
    if (!it->instance) {
        Controller *c = it->factory();
        it->instance = c;
        // The instance lives as long as the route that registered it: a
        // second screen of the same kind higher up (a home pushed over a
        // home) may look it up first, yet the lower screen shows it too and
        // must not see it die with the upper one. Registered outside any
        // route, it belongs to the route current now.
        it->ownerRoute = it->registeredBy >= 0 ? it->registeredBy : (m_currentRoute ? m_currentRoute() : -1);
        c->onInit();
        // onInit may have looked up other types, which can rehash the table.
        return m_entries.value(type).instance;
    }
    return it->instance;
}

void DependencyContainer::close(Controller *c)
{
    if (!c || c->m_closed)
        return;
    c->m_closed = true;
    c->onClose();
    c->deleteLater();
}

void DependencyContainer::disposeRoute(int routeId)
{
    QList<Controller *> closing;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const bool owned = it->instance ? it->ownerRoute == routeId : it->registeredBy == routeId;
        if (owned) {
            closing.append(it->instance);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    for (Controller *c : closing)
        close(c);
}

void DependencyContainer::reset()
{
    const auto entries = m_entries;
    m_entries.clear();
    for (const Entry &e : entries)
        close(e.instance);
}
