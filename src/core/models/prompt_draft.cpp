#include "prompt_draft.h"

namespace {

bool isTrimmable(QChar c)
{
    // QChar::isSpace() is exactly the White_Space property (tabs, line breaks, U+0085, the
    // space separators, U+2028, U+2029); the byte-order mark is trimmed as well.
    return c.isSpace() || c == QChar(0xFEFF);
}

} // namespace

PromptDraft PromptDraft::fromPrompt(const Prompt &prompt)
{
    return PromptDraft(prompt.title(), prompt.content(), prompt.tags().join(QStringLiteral(", ")));
}

QString PromptDraft::trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool PromptDraft::isBlank(const QString &text)
{
    return trimmed(text).isEmpty();
}

QStringList PromptDraft::parseTags(const QString &text)
{
    QStringList tags;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString tag = trimmed(piece);
        if (!tag.isEmpty() && !tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

Prompt PromptDraft::toNewPrompt(const Clock &clock) const
{
    return applyTo(Prompt::newPrompt(), clock);
}

Prompt PromptDraft::toEditedPrompt(const Prompt &initial, const Clock &clock) const
{
    return applyTo(initial, clock);
}

Prompt PromptDraft::applyTo(const Prompt &base, const Clock &clock) const
{
    Prompt::Changes changes;
    changes.title = trimmed(m_title);
    changes.content = trimmed(m_content);
    changes.tags = parseTags(m_tags);
    changes.updatedAt = clock();
    return base.copyWith(changes);
}
