#pragma once
// A local server someone else made, listening where a running copy might
// be looked for: it keeps whatever it is sent and says yes to every line.
#include <QByteArray>
#include <QLocalServer>

class ImpostorServer {
public:
    ImpostorServer();
    ImpostorServer(const ImpostorServer &) = delete;
    ImpostorServer &operator=(const ImpostorServer &) = delete;

    bool listen(const QString &name) { return m_server.listen(name); }
    // Everything sent to it, on every connection.
    QByteArray received() const { return m_received; }
    int connections() const { return m_connections; }

private:
    QLocalServer m_server;
    QByteArray m_received;
    int m_connections = 0;
};
