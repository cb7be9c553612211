#pragma once

#include "timestamp.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// A record of JSON that cannot be read as a prompt.
class PromptFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One saved prompt: an immutable value. Every change makes a new Prompt through copyWith.
// The members are implicitly shared Qt values, so copies (snapshots of the library) are cheap.
class Prompt
{
public:
    Prompt() = default;
    Prompt(QString id, QString title, QString content, QStringList tags, Timestamp createdAt,
           std::optional<Timestamp> updatedAt, bool favorite);

    static Prompt newPrompt();

    struct Changes
    {
        std::optional<QString> id;
        std::optional<QString> title;
        std::optional<QString> content;
        std::optional<QStringList> tags;
        std::optional<Timestamp> createdAt;
        std::optional<Timestamp> updatedAt;
        std::optional<bool> favorite;
    };
    // Each given field replaces the current one; a field not given keeps its value, so
    // updatedAt cannot be cleared this way.
    Prompt copyWith(const Changes &changes) const;

    // Reads the object with the tolerance of the library file: missing or null fields get
    // defaults, unreadable times become now (createdAt) or none (updatedAt). Throws
    // PromptFormatError when the object cannot be read (no text "id", a field of the wrong type).
    static Prompt fromJson(const QJsonObject &object);
    // The JSON object of this prompt, keys in the file's order: see PromptJson::write.
    QByteArray toJson() const;

    const QString &id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &content() const { return m_content; }
    const QStringList &tags() const { return m_tags; }
    const Timestamp &createdAt() const { return m_createdAt; }
    const std::optional<Timestamp> &updatedAt() const { return m_updatedAt; }
    bool favorite() const { return m_favorite; }

    friend bool operator==(const Prompt &, const Prompt &) = default;

private:
    QString m_id;
    QString m_title;
    QString m_content;
    QStringList m_tags;
    Timestamp m_createdAt;
    std::optional<Timestamp> m_updatedAt;
    bool m_favorite = false;
};

// Its members are Qt values that may be moved in memory as bytes: a growing list of prompts
// is then reallocated in place instead of copied prompt by prompt.
Q_DECLARE_TYPEINFO(Prompt, Q_RELOCATABLE_TYPE);

// QML carries a Prompt as an opaque QVariant (see PromptActions).
Q_DECLARE_METATYPE(Prompt)
