#include "instance_request.h"

#include "services/console.h"
#include "store/library_lock.h"

#include <QFileInfo>
#include <QLocalSocket>

bool InstanceRequest::askRunning(const QString &libraryFile, Command command,
                                 const QString &activationToken)
{
    const QString socketPath = socketPathFor(libraryFile);
    if (!QFileInfo::exists(socketPath) || isForeignSocket(socketPath))
        return false;
    switch (deliver(socketPath, requestLine(command, activationToken), QDeadlineTimer(5000))) {
    case Delivery::Answered:
        return true;
    case Delivery::Taken:
        printBusy();
        return true;
    case Delivery::Missed:
        break;
    }
    return false;
}

InstanceRequest::Delivery InstanceRequest::deliver(const QString &socketPath,
                                                   const QByteArray &request,
                                                   const QDeadlineTimer &deadline)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(500))
        return Delivery::Missed;
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(1000);
    while (socket.bytesAvailable() < reply.size()
           && socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
    }
    if (socket.read(reply.size()) == reply)
        return Delivery::Answered;
    return sent ? Delivery::Taken : Delivery::Missed;
}

QString InstanceRequest::socketPathFor(const QString &libraryFile)
{
    // Named as the library's write lock is: per user and canonical library path.
    return LibraryLock::runtimeFolder() + u'/' + LibraryLock::instanceName(libraryFile)
           + QStringLiteral(".socket");
}

bool InstanceRequest::isForeignSocket(const QString &socketPath)
{
    const QFileInfo socketFile(socketPath);
    return socketFile.exists() && socketFile.ownerId() != LibraryLock::currentUserId();
}

QString InstanceRequest::startupActivationToken()
{
    QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (token.isEmpty())
        token = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return isPlainToken(token) ? token : QString();
}

QByteArray InstanceRequest::requestLine(Command command, const QString &activationToken)
{
    if (command == Command::Activate)
        return QByteArrayLiteral("activate\n");
    QByteArray line = QByteArrayLiteral("picker");
    if (!activationToken.isEmpty() && isPlainToken(activationToken))
        line += ' ' + activationToken.toLatin1();
    return line + '\n';
}

bool InstanceRequest::isPlainToken(const QString &token)
{
    if (token.size() > 400)
        return false;
    for (const QChar c : token) {
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

void InstanceRequest::printBusy()
{
    printConsoleLine(QStringLiteral("Quipkeeper is already running and busy; its window "
                                    "comes forward when it is ready"));
}
