#pragma once

#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Searching, tag filtering and paging over the library, as pure functions. The store keeps
// their results until the library or a filter changes, and searches through a SearchIndex.
namespace PromptFilter {

// Title, "\n", content, "\n" and the tags joined with ",", all lower-cased.
QString searchText(const Prompt &prompt);

// One filter's test of single prompts, for readers that see the library one prompt at a time;
// the store applies its favourites and tags part.
class Matcher
{
public:
    Matcher(const QString &query, const QStringList &selectedTags, bool onlyFavorites);

    // False when the filter lets every prompt through.
    bool isActive() const;
    // searchText is the prompt's searchText(), looked at only when there is a query.
    bool matches(const Prompt &prompt, const QString &searchText) const;
    // The same, making the search text only when the query needs it.
    bool matches(const Prompt &prompt) const;

private:
    QString m_needle;
    QStringList m_selectedTags;
    bool m_onlyFavorites;
};

// The prompts that pass the favourites switch, every selected tag (exact text) and the
// trimmed, lower-cased query as a substring of their search text, in library order,
// computed the plain way: lower-casing every prompt with QString::toLower at every call.
// The reference the store's indexed search (SearchIndex) is checked and measured against.
QList<Prompt> filterNaive(const PromptList &prompts, const QString &query,
                          const QStringList &selectedTags, bool onlyFavorites);

// Every tag of the library once, sorted by lower-cased text (UTF-16 code units); tags equal
// once lower-cased keep their library order.
QStringList allTags(const PromptList &prompts);

// Gathers the library's tags one prompt at a time and gives them in the order of allTags().
class TagCollector
{
public:
    void add(const QStringList &tags);
    QStringList sorted() const;

private:
    QStringList m_tags; // each once, in library order
    QSet<QString> m_seen;
};

// At least 1.
int totalPages(qsizetype count, int pageSize);

// The prompts of the given page (counted from 1); empty beyond the last page.
QList<Prompt> page(const PromptList &filtered, int page, int pageSize);
QList<Prompt> page(const QList<Prompt> &filtered, int page, int pageSize);

} // namespace PromptFilter
