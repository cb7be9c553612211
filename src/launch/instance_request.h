#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

// The asking side of the single-instance check (SingleInstance is the listening side): a later
// start hands one request line to the process that listens on the library's socket in the
// user's runtime folder. Qt Core and Network only, so that the small `quipkeeper` program can
// ask before any window system or QML library is loaded.
class InstanceRequest
{
public:
    // What a later start asks of the first one. The request is one line: "activate", or
    // "picker" and the activation token the desktop gave the later start (which lets the first
    // process take the focus), e.g. "picker kwin-1234\n".
    enum class Command { Activate, Picker };

    enum class Delivery {
        Answered, // the first process read the request and said so
        Taken,    // the request went out but no answer came before the deadline: it is busy
        Missed,   // nobody listens there
    };

    // The listening side's answer to a request it took.
    static inline const QByteArray reply = QByteArrayLiteral("ok\n");
    // A request line never needs more; a longer one is not ours.
    static constexpr qint64 maxRequestLength = 512;

    // `quipkeeper --picker` while the app runs: hands the request to the process that listens
    // for libraryFile, without any lock. True when that process took it; false when none
    // listens there, and the full start decides.
    static bool askRunning(const QString &libraryFile, Command command,
                           const QString &activationToken);

    // One try at handing request to the process listening at socketPath.
    static Delivery deliver(const QString &socketPath, const QByteArray &request,
                            const QDeadlineTimer &deadline);

    // Where the first process for libraryFile listens.
    static QString socketPathFor(const QString &libraryFile);
    // Whether a socket file is there and belongs to another user (who must not get our token).
    static bool isForeignSocket(const QString &socketPath);

    // The token this process was started with: XDG_ACTIVATION_TOKEN (Wayland), else
    // DESKTOP_STARTUP_ID (X11); empty when there is none or it is not a plain token.
    static QString startupActivationToken();
    // The request line for a command; a token that is not a plain token is left out.
    static QByteArray requestLine(Command command, const QString &activationToken);
    // Activation tokens are short printable words; anything else is not passed on.
    static bool isPlainToken(const QString &token);

    // The console line of a request taken by a process too busy to answer.
    static void printBusy();
};
