/*
 * Pending connections are counted and read line by line: a complete line joins the record shared
 * by the connections and is answered, while an unfinished one waits in its socket.
 */
#include "support/impostor_server.h"

#include <QLocalSocket>

ImpostorServer::ImpostorServer()
{
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    m_received += socket->readLine();
                    socket->write("ok\n");
                }
            });
        }
    });
}
