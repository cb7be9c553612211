#include "prompt_editor_form.h"

PromptEditorForm::PromptEditorForm(QObject *parent) : QObject(parent) {}

void PromptEditorForm::begin(const QVariant &initialPrompt)
{
    if (initialPrompt.metaType() == QMetaType::fromType<Prompt>())
        m_initial = initialPrompt.value<Prompt>();
    else
        m_initial.reset();
    const PromptDraft draft = m_initial ? PromptDraft::fromPrompt(*m_initial)
                                        : PromptDraft(QString(), QString(), QString());
    setTitle(draft.title());
    setContent(draft.content());
    setTags(draft.tags());
    m_titleInvalid = false;
    m_contentInvalid = false;
    m_result = QVariant();
    m_eventProperties.clear();
    emit validated();
    emit confirmed();
    emit started();
}

bool PromptEditorForm::confirm()
{
    const PromptDraft draft(m_title, m_content, m_tags);
    m_titleInvalid = !draft.titleValid();
    m_contentInvalid = !draft.contentValid();
    emit validated();
    if (!draft.isValid())
        return false;

    const Prompt prompt = m_initial ? draft.toEditedPrompt(*m_initial, m_clock)
                                    : draft.toNewPrompt(m_clock);
    QVariantMap properties;
    if (m_initial)
        properties.insert(QStringLiteral("prompt_id"), m_initial->id());
    properties.insert(QStringLiteral("title_length"), int(m_title.size()));
    properties.insert(QStringLiteral("content_length"), int(m_content.size()));
    properties.insert(QStringLiteral("tags_count"), int(prompt.tags().size()));
    m_result = QVariant::fromValue(prompt);
    m_eventProperties = properties;
    emit confirmed();
    return true;
}

void PromptEditorForm::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void PromptEditorForm::setContent(const QString &content)
{
    if (m_content == content)
        return;
    m_content = content;
    emit contentChanged();
}

void PromptEditorForm::setTags(const QString &tags)
{
    if (m_tags == tags)
        return;
    m_tags = tags;
    emit tagsChanged();
}

QString PromptEditorForm::confirmedEvent() const
{
    return editMode() ? QStringLiteral("prompt_edited") : QStringLiteral("new_prompt_created");
}

QString PromptEditorForm::cancelledEvent() const
{
    return editMode() ? QStringLiteral("prompt_edit_cancelled")
                      : QStringLiteral("new_prompt_cancelled");
}
