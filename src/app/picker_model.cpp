#include "picker_model.h"

#include "library_singletons.h"
#include "store/library_view.h"
#include "store/prompt_usage.h"
#include "usage_singleton.h"

#include "store/prompt_library.h"
#include "store/usage_ranking.h"

#include <algorithm>

PickerModel::PickerModel(QObject *parent)
    : PickerModel(LibrarySingleton::instance(), UsageSingleton::instance(), parent)
{
}

PickerModel::PickerModel(PromptLibrary *library, PromptUsage *usage, QObject *parent)
    : QAbstractListModel(parent), m_view(new LibraryView(library, this)), m_usage(usage)
{
    connect(m_view, &LibraryView::changed, this, &PickerModel::refresh);
    if (usage) {
        connect(usage, &PromptUsage::changed, this, [this] {
            m_rankValid = false;
            refresh();
        });
    }
    refresh();
}

int PickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const Prompt *PickerModel::promptAt(int row) const
{
    const PromptLibrary *library = m_view->library();
    if (!library || row < 0 || row >= m_rows.size())
        return nullptr;
    const int position = m_rows.at(row);
    return position < library->prompts().size() ? &library->prompts().at(position) : nullptr;
}

QVariant PickerModel::data(const QModelIndex &index, int role) const
{
    const Prompt *prompt = index.isValid() ? promptAt(index.row()) : nullptr;
    if (!prompt)
        return {};
    switch (role) {
    case PromptIdRole:
        return prompt->id();
    case Qt::DisplayRole:
    case TitleRole:
        return prompt->title();
    case FirstLineRole:
        return firstLine(prompt->content());
    case TagsRole:
        return prompt->tags();
    default:
        return {};
    }
}

QHash<int, QByteArray> PickerModel::roleNames() const
{
    return {{PromptIdRole, "promptId"}, {TitleRole, "title"}, {FirstLineRole, "firstLine"},
            {TagsRole, "tags"}};
}

QString PickerModel::query() const
{
    return m_view->query();
}

void PickerModel::setQuery(const QString &text)
{
    if (text == m_view->query())
        return;
    m_view->setQuery(text); // emits changed(), which refreshes the rows
    emit queryChanged();
}

QString PickerModel::idAt(int row) const
{
    const Prompt *prompt = promptAt(row);
    return prompt ? prompt->id() : QString();
}

QString PickerModel::contentAt(int row) const
{
    const Prompt *prompt = promptAt(row);
    return prompt ? prompt->content() : QString();
}

QStringList PickerModel::titles() const
{
    QStringList titles;
    titles.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) {
        if (const Prompt *prompt = promptAt(row))
            titles.append(prompt->title());
    }
    return titles;
}

QString PickerModel::firstLine(const QString &content)
{
    const qsizetype end = content.indexOf(u'\n');
    QString line = end < 0 ? content : content.left(end);
    if (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// Kept until the library or the uses change: time alone does not reorder used prompts, as
// every score halves at the same pace.
void PickerModel::rankUses()
{
    const PromptLibrary *library = m_view->library();
    const quint64 revision = library ? library->revision() : 0;
    if (m_rankValid && m_rankedRevision == revision)
        return;
    m_rankValid = true;
    m_rankedRevision = revision;
    m_rankedUsed.clear();
    if (!m_usage || m_usage->uses().isEmpty() || !library)
        return;
    // The library places of the used prompts, found in one pass over the library.
    const QHash<QString, PromptUsage::Use> &uses = m_usage->uses();
    QHash<QString, int> placeOfUsed;
    int position = 0;
    for (auto prompt = library->prompts().begin();
         prompt != library->prompts().end() && placeOfUsed.size() < uses.size(); ++prompt, ++position) {
        if (uses.contains(prompt->id()))
            placeOfUsed.insert(prompt->id(), position);
    }
    m_rankedUsed = m_usage->rankedPositions(
        [&placeOfUsed](const QString &id) { return placeOfUsed.value(id, -1); });
}

void PickerModel::refresh()
{
    rankUses();
    const PromptLibrary *library = m_view->library();
    const quint64 revision = library ? library->revision() : 0;
    const bool promptsChanged = revision != m_rowsRevision;
    m_rowsRevision = revision;
    const SearchIndex::Positions matches = m_view->filteredPositions();
    setRows(m_rankedUsed.isEmpty() ? matches : UsageRanking::order(matches, m_rankedUsed),
            promptsChanged);
}

// Rows beyond the new count are removed and new ones added at the end; of the rows kept, those
// that show another prompt (all of them after a change of the library) are reported changed.
// Each step leaves the rows around it as the step before showed them.
void PickerModel::setRows(QList<int> rows, bool promptsChanged)
{
    const qsizetype before = m_rows.size();
    const qsizetype after = rows.size();
    const qsizetype kept = std::min(before, after);
    qsizetype first = 0;
    qsizetype last = kept - 1;
    if (!promptsChanged) {
        while (first < kept && m_rows.at(first) == rows.at(first))
            ++first;
        while (last >= first && m_rows.at(last) == rows.at(last))
            --last;
    }
    const auto reportChanged = [this, first, last] {
        if (first <= last)
            emit dataChanged(index(int(first)), index(int(last)));
    };
    if (after < before) {
        beginRemoveRows({}, int(after), int(before - 1));
        m_rows.resize(after);
        endRemoveRows();
        m_rows = std::move(rows);
        reportChanged();
    } else {
        std::copy(rows.cbegin(), rows.cbegin() + kept, m_rows.begin());
        reportChanged();
        if (after > before) {
            beginInsertRows({}, int(before), int(after - 1));
            m_rows = std::move(rows);
            endInsertRows();
        }
    }
    if (after != before)
        emit countChanged();
}
