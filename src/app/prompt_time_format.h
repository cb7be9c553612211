#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The time text of a prompt card for QML, from the card's Prompt value (the `prompt` role):
// `PromptTimeFormat.shortText(prompt)` gives "2024-03-07 09:05", `fullText` adds the seconds.
// The rules are those of PromptTimeText; anything but a Prompt gives an empty text.
class PromptTimeFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString shortText(const QVariant &prompt);
    Q_INVOKABLE static QString fullText(const QVariant &prompt);
};
