#pragma once
// Lazy dependency container keyed by type.
//
// lazyPut<T>() registers a factory; the first find<T>() creates the instance
// and calls onInit(). The instance belongs to the route that registered it
// (Router::currentRouteId() at lazyPut), or, when registered outside any
// route, to the route current at that first look-up. When its route leaves
// the stack the router calls disposeRoute(): the instance gets onClose(), is
// deleted and its type is unregistered, so the next registration and look-up
// make a fresh one.
// Registering a type again while its registration stands does nothing.
#include "framework/controller.h"

#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

class DependencyContainer {
public:
    using Factory = std::function<Controller *()>;

    static DependencyContainer &instance();

    template <class T> void lazyPut(std::function<T *()> factory = [] { return new T(); })
    {
        putFactory(std::type_index(typeid(T)), typeid(T).name(), [factory] { return factory(); });
    }

    template <class T> T *find()
    {
        return static_cast<T *>(findOrCreate(std::type_index(typeid(T)), typeid(T).name()));
    }

    template <class T> bool isRegistered() const { return m_entries.contains(std::type_index(typeid(T))); }
    template <class T> bool isCreated() const
    {
        auto it = m_entries.constFind(std::type_index(typeid(T)));
        return it != m_entries.constEnd() && it->instance;
    }

    // Closes and unregisters everything owned by the route.
    void disposeRoute(int routeId);
    // Closes and unregisters everything (used when the frame goes away).
    void reset();

    // Supplies the id of the current route; set by the router.
    void setCurrentRouteProvider(std::function<int()> provider) { m_currentRoute = std::move(provider); }

private:
    struct Entry {
        Factory factory;
        Controller *instance = nullptr;
        int registeredBy = -1; // route current at registration
        int ownerRoute = -1;   // route it dies with
    };
    void putFactory(std::type_index type, const char *name, Factory factory);
    Controller *findOrCreate(std::type_index type, const char *name);
    static void close(Controller *c);

    QHash<std::type_index, Entry> m_entries;
    std::function<int()> m_currentRoute;
};

// Shorthand used by views: lookUp<HomeController>(). (Not "find": QWidget has one.)
template <class T> T *lookUp()
{
    return DependencyContainer::instance().find<T>();
}

// Thrown by find() for a type nobody registered.
class DependencyNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
