/*
 * Answers what kind of network the machine is on, from Qt's QNetworkInformation or from a kind set
 * by hand, and signals when that kind changes. Both the one-off query and the change signal take
 * their answer from currentKind(), so an override affects them alike. Qt's change signals and the
 * setting or clearing of an override lead to tellIfChanged(), which stays silent until
 * watchChanges() has recorded a starting kind.
 */
#include "platform/connectivity_service.h"

#include "logging/log_categories.h"

#include <QNetworkInformation>
#include <QPointer>
#include <QTimer>

ConnectivityService *ConnectivityService::instance()
{
    static ConnectivityService *service = new ConnectivityService();
    return service;
}

ConnectivityService::ConnectivityService() = default;

// The backend is a plugin with libraries of its own: it is loaded at the
// first question, not when the service is made.
void ConnectivityService::ensureBackend() const
{
    if (m_backendTried)
        return;
    // Set before the attempt, so a failed load is not repeated by later questions.
    m_backendTried = true;
    // The default backend may be missing where a reachability one exists
    // (glib on Linux desktops), so ask by feature first.
    m_backendLoaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability) ||
        QNetworkInformation::loadDefaultBackend();
    // "Info: <Class> <Class>(0x...) <message>", the form of every diagnostic line.
    const QString writer =
        QStringLiteral("Info: ConnectivityService ConnectivityService(0x%1) ").arg(quintptr(this), 0, 16);
    if (m_backendLoaded)
        qCDebug(lcConnectivity).noquote() << writer + QStringLiteral("backend ") + backendName();
    else
        qCDebug(lcConnectivity).noquote() << writer + QStringLiteral("no backend; connectivity unknown");
}

QString ConnectivityService::backendName() const
{
    QNetworkInformation *info = QNetworkInformation::instance();
    return info ? info->backendName() : QString();
}

ConnectivityService::Kind ConnectivityService::currentKind() const
{
    // An override answers before the backend is touched, so no plugin is loaded for it.
    if (m_override)
        return *m_override;
    ensureBackend();
    QNetworkInformation *info = m_backendLoaded ? QNetworkInformation::instance() : nullptr;
    // Without a backend the state is unknown, which is told as Other and not as None (offline).
    if (!info)
        return Kind::Other;
    // Tested before the medium: a disconnected WiFi adapter gives None, not Wifi. Other
    // reachability values, Unknown included, go on to the medium.
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return Kind::None;
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return Kind::Ethernet;
    case QNetworkInformation::TransportMedium::Cellular:
        return Kind::Mobile;
    case QNetworkInformation::TransportMedium::WiFi:
        return Kind::Wifi;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return Kind::Bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return Kind::Other;
}

void ConnectivityService::checkConnectivity(QObject *context, std::function<void(Kind)> onAnswer,
                                            std::function<void(const QString &)> onError)
{
    ++m_queries;
    // Answer on the loop, as a platform query would, so that callers never
    // see the answer before they have returned.
    const QString failure = m_overrideFailure;
    // Failure and kind are both fixed here; an override changed before the timer fires does not
    // alter this answer.
    const Kind kind = currentKind();
    // If `context` is destroyed first, neither callback runs.
    QTimer::singleShot(0, context,
                       [failure, kind, onAnswer = std::move(onAnswer), onError = std::move(onError)] {
                           if (!failure.isEmpty())
                               onError(failure);
                           else
                               onAnswer(kind);
                       });
}

void ConnectivityService::watchChanges()
{
    if (m_watching)
        return;
    m_watching = true;
    // The baseline for later comparisons; it is not itself signalled.
    m_toldKind = currentKind();
    if (QNetworkInformation *info = m_backendLoaded ? QNetworkInformation::instance() : nullptr) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, &ConnectivityService::tellIfChanged);
        connect(info, &QNetworkInformation::transportMediumChanged, this,
                &ConnectivityService::tellIfChanged);
    }
}

void ConnectivityService::tellIfChanged()
{
    const Kind kind = currentKind();
    // Going from Local to Online reachability on WiFi stays Wifi, so nothing is emitted.
    if (!m_watching || kind == m_toldKind)
        return;
    // Stored before the emit, so a slot that changes the override compares against the new kind.
    m_toldKind = kind;
    emit kindChanged(kind);
}

void ConnectivityService::setOverride(Kind kind)
{
    m_overrideFailure.clear();
    m_override = kind;
    tellIfChanged();
}

void ConnectivityService::setOverrideFailure(const QString &error)
{
    // Seen only by checkConnectivity(); currentKind() and the change signal ignore it.
    m_overrideFailure = error;
}

void ConnectivityService::clearOverride()
{
    m_override.reset();
    m_overrideFailure.clear();
    tellIfChanged();
}
