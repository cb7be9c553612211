#include "prompt_filter.h"

#include <QSet>

#include <algorithm>

namespace PromptFilter {

QString searchText(const Prompt &prompt)
{
    QString text = prompt.title();
    text += QLatin1Char('\n');
    text += prompt.content();
    text += QLatin1Char('\n');
    text += prompt.tags().join(QLatin1Char(','));
    return std::move(text).toLower();
}

QStringList searchTexts(const QList<Prompt> &prompts)
{
    QStringList texts;
    texts.reserve(prompts.size());
    for (const Prompt &prompt : prompts)
        texts.append(searchText(prompt));
    return texts;
}

namespace {

bool passesFavoritesAndTags(const Prompt &prompt, const QStringList &selectedTags,
                            bool onlyFavorites)
{
    if (onlyFavorites && !prompt.favorite())
        return false;
    for (const QString &tag : selectedTags) {
        if (!prompt.tags().contains(tag))
            return false;
    }
    return true;
}

} // namespace

QList<Prompt> filter(const QList<Prompt> &prompts, const QStringList &searchTexts,
                     const QString &query, const QStringList &selectedTags,
                     bool onlyFavorites)
{
    const QString needle = query.trimmed().toLower();
    const bool searchAll = needle.isEmpty() && selectedTags.isEmpty() && !onlyFavorites;
    if (searchAll)
        return prompts;
    QList<Prompt> result;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const Prompt &prompt = prompts.at(i);
        if (!passesFavoritesAndTags(prompt, selectedTags, onlyFavorites))
            continue;
        if (!needle.isEmpty() && !searchTexts.at(i).contains(needle))
            continue;
        result.append(prompt);
    }
    return result;
}

QList<Prompt> filterNaive(const QList<Prompt> &prompts, const QString &query,
                          const QStringList &selectedTags, bool onlyFavorites)
{
    const QString needle = query.trimmed().toLower();
    QList<Prompt> result;
    for (const Prompt &prompt : prompts) {
        if (!passesFavoritesAndTags(prompt, selectedTags, onlyFavorites))
            continue;
        if (!needle.isEmpty() && !searchText(prompt).contains(needle))
            continue;
        result.append(prompt);
    }
    return result;
}

QStringList allTags(const QList<Prompt> &prompts)
{
    QStringList tags;
    QSet<QString> seen;
    for (const Prompt &prompt : prompts) {
        for (const QString &tag : prompt.tags()) {
            if (!seen.contains(tag)) {
                seen.insert(tag);
                tags.append(tag);
            }
        }
    }
    // Sort on lower-cased keys computed once; QString's operator< compares UTF-16 code units.
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(tags.size());
    for (qsizetype i = 0; i < tags.size(); ++i)
        keys.append({tags.at(i).toLower(), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(tags.size());
    for (const auto &key : keys)
        sorted.append(tags.at(key.second));
    return sorted;
}

int totalPages(qsizetype count, int pageSize)
{
    if (count == 0)
        return 1;
    return int((count + pageSize - 1) / pageSize);
}

QList<Prompt> page(const QList<Prompt> &filtered, int page, int pageSize)
{
    const qsizetype start = qsizetype(page - 1) * pageSize;
    if (start < 0 || start >= filtered.size())
        return {};
    return filtered.mid(start, pageSize);
}

} // namespace PromptFilter
