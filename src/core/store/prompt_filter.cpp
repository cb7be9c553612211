#include "prompt_filter.h"

#include <algorithm>

namespace PromptFilter {

namespace {

// Qt's toLower looks every character up in the Unicode tables. A text that is all ASCII, the
// usual case, is lower-cased here directly, with the same result; any other text goes to
// toLower whole.
QString lowerCased(QString text)
{
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *const end = begin + text.size();
    for (char16_t *p = begin; p != end; ++p) {
        if (*p >= 0x80)
            return std::move(text).toLower(); // the part done so far lower-cases to itself
        if (*p >= u'A' && *p <= u'Z')
            *p += u'a' - u'A';
    }
    return text;
}

} // namespace

QString searchText(const Prompt &prompt)
{
    QString text = prompt.title();
    text += QLatin1Char('\n');
    text += prompt.content();
    text += QLatin1Char('\n');
    text += prompt.tags().join(QLatin1Char(','));
    return lowerCased(std::move(text));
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

Matcher::Matcher(const QString &query, const QStringList &selectedTags, bool onlyFavorites)
    : m_needle(query.trimmed().toLower()),
      m_selectedTags(selectedTags),
      m_onlyFavorites(onlyFavorites)
{
}

bool Matcher::isActive() const
{
    return !m_needle.isEmpty() || !m_selectedTags.isEmpty() || m_onlyFavorites;
}

bool Matcher::matches(const Prompt &prompt, const QString &searchText) const
{
    return passesFavoritesAndTags(prompt, m_selectedTags, m_onlyFavorites)
           && (m_needle.isEmpty() || searchText.contains(m_needle));
}

bool Matcher::matches(const Prompt &prompt) const
{
    return passesFavoritesAndTags(prompt, m_selectedTags, m_onlyFavorites)
           && (m_needle.isEmpty() || searchText(prompt).contains(m_needle));
}

QList<Prompt> filterNaive(const PromptList &prompts, const QString &query,
                          const QStringList &selectedTags, bool onlyFavorites)
{
    const QString needle = query.trimmed().toLower();
    QList<Prompt> result;
    for (const Prompt &prompt : prompts) {
        if (!passesFavoritesAndTags(prompt, selectedTags, onlyFavorites))
            continue;
        if (!needle.isEmpty()) {
            const QString text = prompt.title() + QLatin1Char('\n') + prompt.content()
                                 + QLatin1Char('\n') + prompt.tags().join(QLatin1Char(','));
            if (!text.toLower().contains(needle))
                continue;
        }
        result.append(prompt);
    }
    return result;
}

QStringList allTags(const PromptList &prompts)
{
    TagCollector collector;
    for (const Prompt &prompt : prompts)
        collector.add(prompt.tags());
    return collector.sorted();
}

void TagCollector::add(const QStringList &tags)
{
    for (const QString &tag : tags) {
        if (!m_seen.contains(tag)) {
            m_seen.insert(tag);
            m_tags.append(tag);
        }
    }
}

QStringList TagCollector::sorted() const
{
    // Sort on lower-cased keys computed once; QString's operator< compares UTF-16 code units.
    QList<std::pair<QString, qsizetype>> keys;
    keys.reserve(m_tags.size());
    for (qsizetype i = 0; i < m_tags.size(); ++i)
        keys.append({m_tags.at(i).toLower(), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(m_tags.size());
    for (const auto &key : keys)
        sorted.append(m_tags.at(key.second));
    return sorted;
}

int totalPages(qsizetype count, int pageSize)
{
    if (count == 0)
        return 1;
    return int((count + pageSize - 1) / pageSize);
}

QList<Prompt> page(const PromptList &filtered, int page, int pageSize)
{
    const qsizetype start = qsizetype(page - 1) * pageSize;
    if (start < 0 || start >= filtered.size())
        return {};
    return filtered.mid(start, pageSize);
}

QList<Prompt> page(const QList<Prompt> &filtered, int page, int pageSize)
{
    const qsizetype start = qsizetype(page - 1) * pageSize;
    if (start < 0 || start >= filtered.size())
        return {};
    return filtered.mid(start, pageSize);
}

} // namespace PromptFilter
