#pragma once

#include "prompt.h"
#include "timestamp.h"

#include <QString>
#include <QStringList>

#include <functional>

// The rules of the prompt editor, apart from its screen: the three texts as typed, their
// validation, the tag parsing and the prompt that confirming them gives.
class PromptDraft
{
public:
    using Clock = std::function<Timestamp()>;

    PromptDraft(QString title, QString content, QString tags)
        : m_title(std::move(title)), m_content(std::move(content)), m_tags(std::move(tags))
    {
    }

    // The texts an edit starts from: title, content, and the tags joined with ", ".
    static PromptDraft fromPrompt(const Prompt &prompt);

    // Removes, from both ends only, the characters with the Unicode White_Space property and
    // the byte-order mark U+FEFF.
    static QString trimmed(const QString &text);
    // Empty, or white space (as trimmed() removes it) only.
    static bool isBlank(const QString &text);
    // Split at the ASCII comma, trim each piece, drop empty pieces and repeats (exact,
    // case-sensitive; the first occurrence stays in its place).
    static QStringList parseTags(const QString &text);

    const QString &title() const { return m_title; }
    const QString &content() const { return m_content; }
    const QString &tags() const { return m_tags; }

    bool titleValid() const { return !isBlank(m_title); }
    bool contentValid() const { return !isBlank(m_content); }
    bool isValid() const { return titleValid() && contentValid(); }

    // A new prompt: Prompt::newPrompt() with the trimmed texts, the parsed tags and the
    // update time read from the clock just after the creation time.
    Prompt toNewPrompt(const Clock &clock = Timestamp::nowLocal) const;
    // The edited prompt: id, creation time and favourite mark kept, the update time now.
    Prompt toEditedPrompt(const Prompt &initial, const Clock &clock = Timestamp::nowLocal) const;

private:
    Prompt applyTo(const Prompt &base, const Clock &clock) const;

    QString m_title;
    QString m_content;
    QString m_tags;
};
