#include "feedback_mail.h"

#include <QStringList>

namespace FeedbackMail {

namespace {

QString encodeComponent(const QString &text)
{
    // toPercentEncoding keeps the RFC 3986 unreserved set (letters, digits, - . _ ~) and writes
    // upper-case hex; the rest of the component set is added here.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

} // namespace

QString address()
{
    return QStringLiteral(QUIPKEEPER_FEEDBACK_EMAIL);
}

QString encodeQueryParameters(const QList<QPair<QString, QString>> &parameters)
{
    QStringList pieces;
    pieces.reserve(parameters.size());
    for (const auto &[key, value] : parameters)
        pieces.append(encodeComponent(key) + QLatin1Char('=') + encodeComponent(value));
    return pieces.join(QLatin1Char('&'));
}

QUrl link(const QString &address)
{
    const QString query =
        encodeQueryParameters({{QStringLiteral("subject"), QStringLiteral("Quipkeeper Feedback")}});
    return QUrl(QStringLiteral("mailto:") + address + QLatin1Char('?') + query, QUrl::StrictMode);
}

} // namespace FeedbackMail
