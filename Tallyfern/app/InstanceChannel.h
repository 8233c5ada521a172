#pragma once

// One running Tallyfern per user and display. The first launch becomes the primary instance: it
// holds a lock file beside its socket for as long as it runs and listens on a local socket in the
// user's private runtime folder. A later launch finds the lock held, hands the documents it was
// given to the primary over the socket (InstanceMessage) and exits; the primary opens them, or
// brings a window forward when none were given.
//
// The lock, not the socket, decides who is primary: two launches at once cannot both take it,
// and a socket left by a process that died is removed by the next primary. Messages are read
// with bounds; a connection that sends anything else, or nothing for a few seconds, is dropped.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace tallyfern::ui {

class InstanceChannel final : public QObject {
    Q_OBJECT
public:
    static constexpr int kHandOffTimeoutMs = 5000;

    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of this user and display: in the user's runtime folder, named after the
    // display (WAYLAND_DISPLAY or DISPLAY, and the platform).
    [[nodiscard]] static QString defaultSocketPath();

    // True when no other instance runs: this one is primary and listens from now on.
    bool becomePrimary();
    // Sends the paths (made absolute) to the primary; true when it took them.
    bool handOff(const QStringList& paths, int timeoutMs = kHandOffTimeoutMs);

signals:
    // A later launch asked for these documents (none: just come forward).
    void documentsRequested(const QStringList& paths);

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QString m_socketPath;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};

} // namespace tallyfern::ui
