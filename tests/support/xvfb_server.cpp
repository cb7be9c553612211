#include "xvfb_server.h"

#include <QByteArray>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::~XvfbServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool XvfbServer::start(QString *error)
{
    const QByteArray program = QStandardPaths::findExecutable(QStringLiteral("Xvfb")).toLocal8Bit();
    if (program.isEmpty()) {
        *error = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        *error = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
    // Xvfb picks a free display and writes its number to this descriptor.
    const QByteArray displayFd = QByteArray::number(pipeFds[1]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execl(program.constData(), "Xvfb", "-displayfd", displayFd.constData(), "-nolisten",
                "tcp", "-screen", "0", "800x600x24", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        *error = QStringLiteral("Xvfb could not be started");
        return false;
    }
    m_pid = pid;

    QByteArray number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    while (!number.endsWith('\n') && ::poll(&readable, 1, 10000) > 0) {
        char buffer[16];
        const ssize_t count = ::read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, count);
    }
    ::close(pipeFds[0]);
    bool ok = false;
    number.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb did not come up");
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

QString XvfbServer::startForTests()
{
    if (!qEnvironmentVariableIsEmpty("QUIPKEEPER_TEST_NO_X"))
        return QStringLiteral("QUIPKEEPER_TEST_NO_X is set");
    QString whyNoX;
    if (!start(&whyNoX))
        return whyNoX;
    qputenv("DISPLAY", m_display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return QString();
}
