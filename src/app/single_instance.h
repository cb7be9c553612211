#pragma once

#include "instance_request.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QWindow;

// Keeps one window per user and library. The first start holds a lock file and listens on a
// local socket beside it; a later start finds the lock held, asks the first one over the socket
// (InstanceRequest) to bring its window to the front or to show the quick picker, and ends.
// Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder), named
// after the library file, so separate homes (and the tests' temporary ones) never meet.
//
// A lock left by a crashed run is recognised by its process id and taken over, and the socket
// file it left is replaced. When the folder cannot be written the app runs without the check
// (one console line). quipkeeper-cli takes no part in this.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        Primary,    // this process owns the window; activation requests arrive as signals
        Secondary,  // another process owns the window and was asked to show it: end now
        Unanswered, // another live process holds the lock but does not answer: end now
        Alone,      // the check could not be made; run without it
    };

    using Command = InstanceRequest::Command;

    explicit SingleInstance(const QString &libraryFile, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role; a secondary waits at most waitMs for the first to answer.
    // The command and token are what a secondary asks for.
    Role claim(int waitMs = 5000, Command command = Command::Activate,
               const QString &activationToken = QString());

    QString socketPath() const { return m_socketPath; }

    // Shows, restores from minimised, raises and activates the window.
    static void bringToFront(QWindow *window);

    // Moves the check to another library file, the one now in use: takes that library's lock
    // and listens on its socket, then lets the old ones go. False, with nothing changed, when
    // another live process holds that library's lock (it has a window of its own).
    bool follow(const QString &libraryFile);

signals:
    void activationRequested();
    // A later start asked for the quick picker, with the token it was started with (or empty).
    void pickerRequested(const QString &activationToken);

private:
    Role becomePrimary();
    Role askPrimary(int waitMs, const QByteArray &request);
    void onNewConnection();
    void onRequestReadable(QLocalSocket *socket);

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    // The lock of the library followed since the start, in place of m_lock.
    std::unique_ptr<QLockFile> m_followedLock;
};
