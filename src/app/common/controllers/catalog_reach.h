#pragma once
// Whether a catalog list's fetches reach the catalog: what the notice of the
// catalog screens says ("Can't reach the catalog", with Retry), and the
// retry that follows by itself when the device comes back online.
//
// Reached: the host answered. Unreachable: the device is offline, or the
// host could not be reached (what is shown comes from the cache, if
// anything). Failed: the host answered, but not with a usable list.
#include "framework/observable.h"

#include <QObject>
#include <functional>

class ApiClient;
class QTimer;

class CatalogReach : public QObject {
    Q_OBJECT
public:
    enum class State { Unknown, Reached, Unreachable, Failed };

    explicit CatalogReach(QObject *parent = nullptr);

    Rx<State> &state() { return m_state; }
    bool isUnreachable() const { return m_state.value() == State::Unreachable; }
    // Unreachable or Failed: the notice shows.
    bool needsNotice() const { return isUnreachable() || m_state.value() == State::Failed; }
    void set(State state);

    // A request is on its way: when neither an answer nor a failure has come
    // after slowAnswerMs(), the host counts as out of reach (a network that
    // drops what is sent to it, rather than refusing it, may keep a request
    // waiting for minutes). An answer that comes later still counts.
    void awaitAnswer();
    static int slowAnswerMs() { return s_slowAnswerMs; }
    // Tests: a shorter wait.
    static void setSlowAnswerMs(int ms) { s_slowAnswerMs = ms; }

    // Follows what the requests of `client` find.
    void watch(ApiClient *client);
    // `retry` runs whenever the device comes back online while the catalog
    // was out of reach. The platform is asked to tell such changes from now
    // on (call it once the window is up: it loads the platform's backend).
    void retryWhenBackOnline(std::function<void()> retry);

private:
    static inline int s_slowAnswerMs = 6000;
    Rx<State> m_state{State::Unknown};
    QTimer *m_slow;
    std::function<void()> m_retry;
    bool m_watchingConnectivity = false;
};
