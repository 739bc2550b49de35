#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace korvalt {

// One running program per user: the first start listens on a local socket, a
// later start finds it there and asks it to come forward.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role { First, Second };

    explicit SingleInstance(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket name of the current user's program (user name and data folder).
    static QString defaultServerName();

    // Connects to a running instance; when there is none, starts listening.
    // Two starts in the same moment can both become First.
    Role start();
    // For the second start: asks the running instance to come forward.
    void bringFirstForward();

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // A later start asked this (first) instance to come forward.
    void activationRequested();

private:
    void acceptConnection();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    QLocalSocket *m_client = nullptr;
};

} // namespace korvalt
