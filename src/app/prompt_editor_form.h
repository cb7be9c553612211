#pragma once

#include "models/prompt.h"
#include "models/prompt_draft.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of the prompt editor dialog between opening and closing: the three texts as typed,
// the validation shown under the fields, and on confirming the resulting prompt with the
// properties of the dialog's analytics event. The rules are those of PromptDraft.
class PromptEditorForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool editMode READ editMode NOTIFY started)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString tags READ tags WRITE setTags NOTIFY tagsChanged)
    Q_PROPERTY(bool titleInvalid READ titleInvalid NOTIFY validated)
    Q_PROPERTY(bool contentInvalid READ contentInvalid NOTIFY validated)
    Q_PROPERTY(QVariant result READ result NOTIFY confirmed)
    Q_PROPERTY(QVariantMap eventProperties READ eventProperties NOTIFY confirmed)
    Q_PROPERTY(QString confirmedEvent READ confirmedEvent NOTIFY started)
    Q_PROPERTY(QString cancelledEvent READ cancelledEvent NOTIFY started)

public:
    explicit PromptEditorForm(QObject *parent = nullptr);

    // Starts a new session: edit mode with a Prompt, new mode with anything else (null,
    // undefined). The fields get their initial texts; no message is shown.
    Q_INVOKABLE void begin(const QVariant &initialPrompt = QVariant());
    // Validates all fields at once. When both required fields hold more than white space,
    // builds the result and the event properties and returns true.
    Q_INVOKABLE bool confirm();

    bool editMode() const { return m_initial.has_value(); }
    QString title() const { return m_title; }
    QString content() const { return m_content; }
    QString tags() const { return m_tags; }
    void setTitle(const QString &title);
    void setContent(const QString &content);
    void setTags(const QString &tags);

    bool titleInvalid() const { return m_titleInvalid; }
    bool contentInvalid() const { return m_contentInvalid; }
    // The confirmed Prompt (empty before a successful confirm()).
    QVariant result() const { return m_result; }
    // prompt_id (edit mode only), title_length, content_length (before trimming, in UTF-16
    // code units) and tags_count (parsed tags).
    QVariantMap eventProperties() const { return m_eventProperties; }
    // "prompt_edited" / "new_prompt_created", and "prompt_edit_cancelled" / "new_prompt_cancelled".
    QString confirmedEvent() const;
    QString cancelledEvent() const;

    // For tests: where the update (and creation) time is read.
    void setClock(PromptDraft::Clock clock) { m_clock = std::move(clock); }

signals:
    void started();
    void titleChanged();
    void contentChanged();
    void tagsChanged();
    void validated();
    void confirmed();

private:
    std::optional<Prompt> m_initial;
    QString m_title;
    QString m_content;
    QString m_tags;
    bool m_titleInvalid = false;
    bool m_contentInvalid = false;
    QVariant m_result;
    QVariantMap m_eventProperties;
    PromptDraft::Clock m_clock = Timestamp::nowLocal;
};
