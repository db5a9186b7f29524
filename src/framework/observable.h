#pragma once
// Observable values and lists. Views connect to changed() with themselves as
// the context object and update the widgets that show the value.
//
// Rx<T>: after the first assignment, assigning an equal value notifies
// nobody; refresh() always notifies. RxList<T>: every change notifies.
#include <QList>
#include <QObject>
#include <functional>
#include <initializer_list>

class Observable : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void refresh() { emit changed(); }
signals:
    void changed();
};

template <class T> class Rx : public Observable {
public:
    explicit Rx(T initial = T(), QObject *parent = nullptr) : Observable(parent), m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    operator const T &() const { return m_value; }

    void set(const T &v)
    {
        if (m_assigned && v == m_value)
            return;
        m_assigned = true;
        m_value = v;
        emit changed();
    }
    Rx &operator=(const T &v)
    {
        set(v);
        return *this;
    }

private:
    T m_value;
    bool m_assigned = false;
};

template <class T> class RxList : public Observable {
public:
    explicit RxList(QObject *parent = nullptr) : Observable(parent) {}

    const QList<T> &value() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T &at(qsizetype i) const { return m_items.at(i); }

    void append(const T &item)
    {
        m_items.append(item);
        emit changed();
    }
    void appendAll(const QList<T> &items)
    {
        m_items.append(items);
        emit changed();
    }
    void removeAt(qsizetype i)
    {
        m_items.removeAt(i);
        emit changed();
    }
    void clear()
    {
        m_items.clear();
        emit changed();
    }
    void assign(const QList<T> &items)
    {
        m_items = items;
        emit changed();
    }

private:
    QList<T> m_items;
};

// An observing view part: runs `rebuild` now and again whenever one of the
// observables changes, for as long as `context` lives.
void observe(QObject *context, std::initializer_list<Observable *> sources, const std::function<void()> &rebuild);
