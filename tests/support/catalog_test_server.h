#pragma once
// An in-process HTTP server on 127.0.0.1 (random port) whose answers a test
// scripts per path. Every request's path and query are recorded, in order.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QHttpServer;

struct RecordedRequest {
    QString path;
    // Decoded, in the order sent.
    QList<QPair<QString, QString>> query;
    QByteArray rawQuery;

    QStringList queryKeys() const;
    QString value(const QString &key) const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    // Answer after this many milliseconds.
    int delayMs = 0;
    // Send the head and half of the body, then close the connection.
    bool closeMidBody = false;

    static ScriptedReply json(const QByteArray &body, int status = 200);
    static ScriptedReply redirect(const QString &location, int status = 302);
};

class CatalogTestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    explicit CatalogTestServer(QObject *parent = nullptr);
    ~CatalogTestServer() override;

    // Listens and points the app's catalog origin at this server.
    bool start();
    quint16 port() const { return m_port; }
    QString origin() const;

    // Scripts the answer for requests to `path` (no query); unscripted paths
    // get 404.
    void on(const QString &path, Handler handler);
    void on(const QString &path, const ScriptedReply &reply);
    void clearScripts() { m_handlers.clear(); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // A catalog record with every field set.
    static QJsonObject record(qint64 id, const QString &name = QString());
    // An answer body: {"pagination": {"total_pages": n}, "<listKey>": [...]},
    // "pagination" left out when totalPages is empty.
    static QByteArray page(const QList<QJsonObject> &records, std::optional<int> totalPages,
                           const QString &listKey = QStringLiteral("coloring_images"));
    // Records id first..first+count-1.
    static QList<QJsonObject> records(qint64 first, int count);

signals:
    void requestReceived(const QString &path);

private:
    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QHash<QString, Handler> m_handlers;
    QList<RecordedRequest> m_requests;
};
Q_DECLARE_METATYPE(ScriptedReply)
