#pragma once
// The device's connectivity, one process-wide object. Backed by
// QNetworkInformation when a backend with reachability loads; with none the
// state is unknown, which counts as connected.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class ConnectivityService : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other };
    Q_ENUM(Kind)

    static ConnectivityService *instance();

    // Answers the current kind asynchronously on the UI loop while `context`
    // lives; `onError` gets the text when the query fails.
    void checkConnectivity(QObject *context, std::function<void(Kind)> onAnswer,
                           std::function<void(const QString &)> onError);
    // The kind as known now.
    Kind currentKind() const;
    bool backendLoaded() const
    {
        ensureBackend();
        return m_backendLoaded;
    }
    QString backendName() const;
    int queryCount() const { return m_queries; }

    // Tests: the platform's state cannot be switched from inside a process.
    void setOverride(Kind kind);
    void setOverrideFailure(const QString &error);
    void clearOverride();

private:
    ConnectivityService();
    std::optional<Kind> m_override;
    QString m_overrideFailure;
    void ensureBackend() const;
    mutable bool m_backendTried = false;
    mutable bool m_backendLoaded = false;
    int m_queries = 0;
};
