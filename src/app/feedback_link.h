#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class UrlOpener;

// The settings page's feedback e-mail: asks the system whether it can open the mailto link and
// opens it in the default e-mail program when it can; when it cannot, nothing happens.
class FeedbackLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "mailto:<address>?subject=Quipkeeper%20Feedback"
    Q_PROPERTY(QString url READ url CONSTANT)

public:
    explicit FeedbackLink(QObject *parent = nullptr);

    QString url() const;

    // Returns at once; finished(opened) follows once the link was handed over or not.
    Q_INVOKABLE void open();

    // For tests: the opener used by objects created from now on (null: the system's).
    static void useOpener(std::shared_ptr<UrlOpener> opener);

signals:
    void finished(bool opened);

private:
    std::shared_ptr<UrlOpener> m_opener;
};
