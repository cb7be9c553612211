#include "prompt_time_format.h"

#include "models/prompt_time_text.h"

QString PromptTimeFormat::shortText(const QVariant &prompt)
{
    if (prompt.metaType() != QMetaType::fromType<Prompt>())
        return QString();
    return PromptTimeText::shortText(PromptTimeText::shownTime(prompt.value<Prompt>()));
}

QString PromptTimeFormat::fullText(const QVariant &prompt)
{
    if (prompt.metaType() != QMetaType::fromType<Prompt>())
        return QString();
    return PromptTimeText::fullText(PromptTimeText::shownTime(prompt.value<Prompt>()));
}
