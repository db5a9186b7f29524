#pragma once
// The network check every catalog fetch starts with.
#include <QString>
#include <functional>

class ConnectivityService;
class QObject;

class ErrorHandlingMixin {
public:
    ErrorHandlingMixin();
    virtual ~ErrorHandlingMixin() = default;

    // Asks the connectivity service and answers later, while `context` lives:
    // `done(true)` when any connection exists; `done(false)` when the device
    // is offline, after requesting the "networkError" notice unless a notice
    // is already showing or waiting. `failed` gets the text of a failed query.
    void checkNetwork(QObject *context, std::function<void(bool)> done,
                      std::function<void(const QString &)> failed) const;

    // The "networkError" notice, unless a notice is showing or waiting: also
    // told when what is shown was kept from an earlier visit.
    static void noteOffline();

    ConnectivityService *connectivity() const { return m_connectivity; }

private:
    ConnectivityService *m_connectivity;
};
