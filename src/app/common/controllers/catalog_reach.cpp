/*
 * Keeps one observable verdict on whether the catalog host answers, fed by the client's signal, by
 * a one-shot timer armed per request, and by callers. A verdict given through set() also disarms
 * the timer. Connectivity coming back runs the stored retry, provided the verdict is Unreachable
 * at that moment.
 */
#include "app/common/controllers/catalog_reach.h"

#include "app/helper/dio_helper.h"
#include "platform/connectivity_service.h"

#include <QTimer>

CatalogReach::CatalogReach(QObject *parent) : QObject(parent), m_slow(new QTimer(this))
{
    m_slow->setSingleShot(true);
    connect(m_slow, &QTimer::timeout, this, [this] { m_state = State::Unreachable; });
}

void CatalogReach::set(State state)
{
    // Whatever the request found settles it.
    m_slow->stop();
    m_state = state;
}

void CatalogReach::awaitAnswer()
{
    m_slow->start(s_slowAnswerMs);
}

void CatalogReach::watch(ApiClient *client)
{
    connect(client, &ApiClient::hostReached, this,
            [this](bool reached) { set(reached ? State::Reached : State::Unreachable); });
}

void CatalogReach::retryWhenBackOnline(std::function<void()> retry)
{
    // Stored before the early return, so a repeated call replaces the callback without adding a
    // second connection that would run it twice.
    m_retry = std::move(retry);
    if (m_watchingConnectivity)
        return;
    m_watchingConnectivity = true;
    ConnectivityService *connectivity = ConnectivityService::instance();
    connectivity->watchChanges();
    connect(connectivity, &ConnectivityService::kindChanged, this, [this](ConnectivityService::Kind kind) {
        if (kind != ConnectivityService::Kind::None && isUnreachable() && m_retry)
            m_retry();
    });
}
