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

    // Starts telling changes of the kind (kindChanged), as the platform
    // reports them; loads the backend if it is not loaded yet.
    void watchChanges();

signals:
    // The device's connectivity changed: from none to some connection (back
    // online) or the other way, or from one kind to another.
    void kindChanged(ConnectivityService::Kind kind);

private:
    ConnectivityService();
    std::optional<Kind> m_override;
    QString m_overrideFailure;
    void ensureBackend() const;
    mutable bool m_backendTried = false;
    mutable bool m_backendLoaded = false;
    bool m_watching = false;
    // The kind last told by kindChanged.
    Kind m_toldKind = Kind::Other;
    void tellIfChanged();
    int m_queries = 0;
};
