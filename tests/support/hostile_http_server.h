#pragma once
// A raw HTTP/1.1 server on 127.0.0.1 that runs on a thread of its own, for
// hosts that misbehave. By path:
//   /endless...  200 with a chunked body that never ends, sent as fast as
//                the client takes it
//   /trickle...  200 announcing a large body, then one byte of it every
//                trickle interval
//   anything else: 200 with the body given to setBody()
// A stream ends when the client goes away or after maxStreamMs.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>

class HostileHttpServer {
public:
    explicit HostileHttpServer(const QByteArray &contentType = "application/octet-stream");
    ~HostileHttpServer();

    bool start();
    QString origin() const;

    void setBody(const QByteArray &body);
    void setTrickleInterval(int ms) { m_trickleMs = ms; }

    // Body bytes written to clients so far.
    qint64 bytesSent() const { return m_bytesSent; }
    // Requests whose head arrived, by kind.
    int requests() const { return m_requests; }
    int streamsOpen() const { return m_streamsOpen; }

    static constexpr int maxStreamMs = 60'000;

private:
    class Worker;
    friend class Worker;

    QByteArray m_contentType;
    QThread m_thread;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_bytesSent{0};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_streamsOpen{0};
    std::atomic<int> m_trickleMs{200};
};
