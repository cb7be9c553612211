#include "prompt_page_model.h"

int PromptPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_prompts.size());
}

QVariant PromptPageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Prompt &prompt = m_prompts.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return prompt.title();
    case PromptIdRole:
        return prompt.id();
    case ContentRole:
        return prompt.content();
    case TagsRole:
        return prompt.tags();
    case CreatedAtRole:
        return prompt.createdAt().toIsoString();
    case UpdatedAtRole:
        return prompt.updatedAt() ? QVariant(prompt.updatedAt()->toIsoString()) : QVariant();
    case FavoriteRole:
        return prompt.favorite();
    case PromptRole:
        return QVariant::fromValue(prompt);
    default:
        return {};
    }
}

QHash<int, QByteArray> PromptPageModel::roleNames() const
{
    return {
        {PromptIdRole, "promptId"},   {TitleRole, "title"},
        {ContentRole, "content"},     {TagsRole, "tags"},
        {CreatedAtRole, "createdAt"}, {UpdatedAtRole, "updatedAt"},
        {FavoriteRole, "favorite"},   {PromptRole, "prompt"},
    };
}

void PromptPageModel::setPrompts(const QList<Prompt> &prompts)
{
    if (prompts == m_prompts)
        return;
    const bool countChanges = prompts.size() != m_prompts.size();
    beginResetModel();
    m_prompts = prompts;
    endResetModel();
    if (countChanges)
        emit countChanged();
}
