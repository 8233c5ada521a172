/*
 * Lets a later launch hand its document paths to the process already running on the same display.
 * becomePrimary() takes a file lock beside the socket and listens; when it returns false another
 * process holds the lock, and handOff() can send the paths there. On the listening side accept()
 * wires up each connection and readFrom() gathers bytes until a message is whole, answers, then
 * emits the paths.
 */
#include "Tallyfern/app/InstanceChannel.h"

#include "Tallyfern/app/logic/InstanceMessage.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tallyfern::ui {
namespace {

constexpr QByteArrayView kAcknowledgement = "ok\n";
// Counted from the moment a connection is accepted; arriving bytes do not extend it.
constexpr int kIdleConnectionMs = 5000;
const char* const kBufferName = "tallyfern.buffer";

// The display's name as a file name: letters, digits, "." and "-" stay, every other byte is
// written as %XX, so two displays never share a name.
QString escapedDisplay(const QByteArray& display) {
    QString name;
    for (const char byte : display.left(40)) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '.' || c == '-') {
            name += QLatin1Char(static_cast<char>(c));
        } else {
            // The first "%" stays literal and "%1" takes two hex digits, so ":0" becomes "%3A0".
            name += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return name;
}

} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

InstanceChannel::~InstanceChannel() {
    if (m_server) {
        m_server->close();
    }
    // Closing the descriptor releases the lock. The server closes first because that removes its
    // socket file; with the lock gone earlier, a new primary's socket could be the one removed.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
    }
}

QString InstanceChannel::defaultSocketPath() {
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qgetenv("DISPLAY");
    }
    // The platform name keeps displays of different platforms apart: "xcb" with ":0" gives
    // "xcb-%3A0" in the file name.
    display = QGuiApplication::platformName().toUtf8() + '-' + display;
    // The runtime folder is the user's alone (Qt makes sure it is 0700 and theirs).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/tallyfern-") + escapedDisplay(display);
}

bool InstanceChannel::becomePrimary() {
    const QByteArray lockPath = QFile::encodeName(m_socketPath + QStringLiteral(".lock"));
    // Without O_CLOEXEC a started program would inherit the descriptor and keep the lock after
    // this process ends.
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may overwrite errno. Only a lock held elsewhere makes this
        // launch secondary; other failures go on without a lock.
        const bool held = errno == EWOULDBLOCK;
        ::close(m_lockFd);
        m_lockFd = -1;
        if (held) {
            return false;
        }
    }
    // Primary (or, where no lock can be had, on its own). A socket left by a process that
    // died is in the way: it goes.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    // A failure here still leaves this process primary; it just hears nothing from later launches.
    if (!m_server->listen(m_socketPath)) {
        qWarning("Tallyfern cannot listen for later launches: %s",
                 qPrintable(m_server->errorString()));
    }
    return true;
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] { socket->abort(); });
    }
}

void InstanceChannel::readFrom(QLocalSocket* socket) {
    // A message may arrive in pieces, so the bytes so far are kept on the socket itself, separate
    // for each connection and gone with it.
    QByteArray buffer = socket->property(kBufferName).toByteArray();
    buffer += socket->readAll();
    const auto decoded =
        InstanceMessage::decode(std::string_view(buffer.constData(), buffer.size()));
    switch (decoded.status) {
    case InstanceMessage::Decoded::Status::incomplete:
        socket->setProperty(kBufferName, buffer);
        return;
    case InstanceMessage::Decoded::Status::invalid: socket->abort(); return;
    case InstanceMessage::Decoded::Status::complete: break;
    }
    socket->setProperty(kBufferName, QByteArray());
    // The answer goes out before the paths are emitted, so the sender does not wait while
    // documents open. It confirms receipt, not that a document opened.
    socket->write(kAcknowledgement.data(), kAcknowledgement.size());
    socket->flush();
    socket->disconnectFromServer();
    QStringList paths;
    for (const std::string& path : decoded.paths) {
        paths << QFile::decodeName(QByteArray::fromStdString(path));
    }
    emit documentsRequested(paths);
}

bool InstanceChannel::handOff(const QStringList& paths, int timeoutMs) {
    std::vector<std::string> absolute;
    for (const QString& path : paths) {
        // Made absolute here because the primary may run in another working directory: "a.txt"
        // launched from /tmp is sent as "/tmp/a.txt".
        absolute.push_back(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString());
    }
    const std::string message = InstanceMessage::encode(absolute);
    // One deadline covers connecting, writing and the answer: of 1000 ms, 300 spent connecting
    // leave 700 for the rest.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The primary may hold its lock a moment before it listens.
    while (true) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
        return false;
    }
    QByteArray answer;
    while (answer.size() < kAcknowledgement.size() &&
           socket.waitForReadyRead(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())))) {
        answer += socket.readAll();
    }
    // False means no confirmation in time, not that nothing arrived: the primary may have taken
    // the paths and answered too late.
    return answer.startsWith(kAcknowledgement.toByteArray());
}

} // namespace tallyfern::ui
