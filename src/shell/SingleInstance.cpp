/*
 * Decides whether this start is the user's first program or a later one by meeting on a named
 * local socket. start() first tries to connect as a client and becomes the listening server only
 * when no one answers within a second. A later start then sends the activate line with
 * bringFirstForward(). The first start's acceptConnection() gathers each socket's bytes until that
 * line appears, then emits activationRequested(). m_client is kept only in the Second role and
 * m_server only in the First, so start() must come before either.
 */
#include "shell/SingleInstance.h"

#include "base/Paths.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

namespace korvalt {

namespace {
const QByteArray ActivateMessage = QByteArrayLiteral("activate\n");
constexpr int TimeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
}

SingleInstance::~SingleInstance() = default;

// USER is set on Unix-like systems and USERNAME on Windows. Hashing it with the data folder gives
// a fixed-length name: "korvalt-" followed by 16 hex digits.
QString SingleInstance::defaultServerName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    const QByteArray hash = QCryptographicHash::hash(
        (user + QLatin1Char('|') + GetLocalAppDataDir()).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("korvalt-") + QString::fromLatin1(hash.toHex().left(16));
}

SingleInstance::Role SingleInstance::start()
{
    m_client = new QLocalSocket(this);
    m_client->connectToServer(m_serverName);
    // Success within TimeoutMs means another instance is already listening. The client stays open
    // so that bringFirstForward can use it.
    if (m_client->waitForConnected(TimeoutMs))
        return Role::Second;
    delete m_client;
    m_client = nullptr;

    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (!m_server->listen(m_serverName)) {
        // Nobody answered, so a socket left over by a crashed run is stale.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    return Role::First;
}

void SingleInstance::bringFirstForward()
{
    if (!m_client)
        return;
    m_client->write(ActivateMessage);
    m_client->flush();
    m_client->waitForBytesWritten(TimeoutMs);
    m_client->disconnectFromServer();
}

void SingleInstance::acceptConnection()
{
    // Each pending socket gets its own buffer, shared by both lambdas. The buffer is cleared after
    // each match, so a second activate line on the same socket emits again.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The request may arrive in pieces, or be buffered before we listen for it.
        auto received = std::make_shared<QByteArray>();
        auto read = [this, socket, received] {
            received->append(socket->readAll());
            if (received->contains(ActivateMessage)) {
                received->clear();
                Q_EMIT activationRequested();
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        connect(socket, &QLocalSocket::disconnected, this, [socket, read] {
            // Bytes that come just before the disconnect are still checked before the socket is
            // deleted.
            read();
            socket->deleteLater();
        });
        read();
    }
}

} // namespace korvalt
