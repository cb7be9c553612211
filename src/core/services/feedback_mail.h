#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The feedback e-mail link of the settings page: "mailto:<address>?subject=Quipkeeper%20Feedback".
namespace FeedbackMail {

// The feedback address, a build setting (QUIPKEEPER_FEEDBACK_EMAIL).
QString address();

// "key=value" pieces joined with "&", in the given order, each side in URI component encoding:
// ASCII letters, digits and - _ . ! ~ * ' ( ) as they are, every other character as the
// percent-encoded bytes of its UTF-8 form with upper-case hex digits (a blank is %20).
QString encodeQueryParameters(const QList<QPair<QString, QString>> &parameters);

// The mailto link to the address with the subject "Quipkeeper Feedback".
QUrl link(const QString &address);

} // namespace FeedbackMail
