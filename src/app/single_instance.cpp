#include "single_instance.h"

#include "services/console.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWindow>

namespace {
QString lockErrorText(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("permission denied");
    case QLockFile::LockFailedError:
        return QStringLiteral("held by another process");
    default:
        return QStringLiteral("the folder is missing or cannot be written");
    }
}
} // namespace

SingleInstance::SingleInstance(const QString &libraryFile, QObject *parent)
    : QObject(parent),
      m_socketPath(InstanceRequest::socketPathFor(libraryFile)),
      m_lock(m_socketPath + QStringLiteral(".lock"))
{
    // Never stale by age: the window may stay open for days. A dead owner is still detected.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

SingleInstance::Role SingleInstance::claim(int waitMs, Command command,
                                           const QString &activationToken)
{
    if (m_lock.tryLock(0))
        return becomePrimary();
    if (m_lock.error() == QLockFile::LockFailedError)
        return askPrimary(waitMs, InstanceRequest::requestLine(command, activationToken));
    printConsoleLine(QStringLiteral("Single-instance check unavailable (") + m_socketPath
                     + QStringLiteral(".lock: ") + lockErrorText(m_lock.error())
                     + QStringLiteral("); starting without it"));
    return Role::Alone;
}

SingleInstance::Role SingleInstance::becomePrimary()
{
    // Holding the lock means nobody listens: a socket file here was left by a crashed run.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        printConsoleLine(QStringLiteral("Single-instance check cannot listen on ") + m_socketPath
                         + QStringLiteral(": ") + m_server->errorString()
                         + QStringLiteral("; a second start will not reach this window"));
        m_server.reset();
        return Role::Primary; // still the only one: the lock stays held
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return Role::Primary;
}

SingleInstance::Role SingleInstance::askPrimary(int waitMs, const QByteArray &request)
{
    // The first process may be between taking the lock and listening: retry until the deadline.
    const QDeadlineTimer deadline(waitMs);
    do {
        if (InstanceRequest::isForeignSocket(m_socketPath)) {
            printConsoleLine(m_socketPath + QStringLiteral(" belongs to another user; starting "
                                                           "without the single-instance check"));
            return Role::Alone;
        }
        switch (InstanceRequest::deliver(m_socketPath, request, deadline)) {
        case InstanceRequest::Delivery::Answered:
            return Role::Secondary;
        case InstanceRequest::Delivery::Taken:
            // Delivered to a window that is busy: it reads the request when it gets to it.
            InstanceRequest::printBusy();
            return Role::Secondary;
        case InstanceRequest::Delivery::Missed:
            break;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    qint64 pid = 0;
    m_lock.getLockInfo(&pid, nullptr, nullptr);
    printConsoleLine(QStringLiteral("Quipkeeper is already running (process ") + QString::number(pid)
                     + QStringLiteral(") but does not answer; not opening a second window"));
    return Role::Unanswered;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onRequestReadable(socket); });
        onRequestReadable(socket);
    }
}

void SingleInstance::onRequestReadable(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > InstanceRequest::maxRequestLength)
            socket->disconnectFromServer();
        return;
    }
    const QByteArray line = socket->readLine(InstanceRequest::maxRequestLength + 1).chopped(1);
    const qsizetype space = line.indexOf(' ');
    const QByteArray command = space < 0 ? line : line.left(space);
    const QString token = space < 0 ? QString() : QString::fromLatin1(line.mid(space + 1));
    const bool activate = line == "activate";
    const bool picker = command == "picker" && InstanceRequest::isPlainToken(token);
    if (activate || picker) {
        socket->write(InstanceRequest::reply);
        socket->flush();
    }
    socket->disconnectFromServer();
    if (activate)
        emit activationRequested();
    else if (picker)
        emit pickerRequested(token);
}

void SingleInstance::bringToFront(QWindow *window)
{
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

bool SingleInstance::follow(const QString &libraryFile)
{
    const QString socketPath = InstanceRequest::socketPathFor(libraryFile);
    if (socketPath == m_socketPath)
        return true;
    auto lock = std::make_unique<QLockFile>(socketPath + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    const bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError)
        return false;
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_followedLock)
        m_followedLock->unlock();
    else
        m_lock.unlock();
    m_socketPath = socketPath;
    m_followedLock = std::move(lock);
    if (!locked) {
        printConsoleLine(QStringLiteral("Single-instance check unavailable (") + m_socketPath
                         + QStringLiteral(".lock: ") + lockErrorText(m_followedLock->error())
                         + QStringLiteral("); going on without it"));
        return true;
    }
    becomePrimary();
    return true;
}
