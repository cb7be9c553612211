#include "recent_searches.h"

const SearchIndex::Positions &RecentSearches::matches(const SearchIndex &index,
                                                      const QByteArray &needle)
{
    const Entry *narrower = nullptr; // an earlier needle inside this one: a superset of matches
    const Entry *wider = nullptr;    // an earlier needle holding this one: a subset of matches
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->needle == needle) {
            if (entry != m_entries.begin()) {
                Entry found = std::move(*entry);
                m_entries.erase(entry);
                m_entries.push_front(std::move(found));
            }
            return m_entries.front().positions;
        }
        if (needle.contains(entry->needle)) {
            if (!narrower || entry->positions.size() < narrower->positions.size())
                narrower = &*entry;
        } else if (entry->needle.contains(needle)) {
            if (!wider || entry->positions.size() > wider->positions.size())
                wider = &*entry;
        }
    }
    SearchIndex::Positions positions;
    if (narrower)
        positions = index.findAmong(needle, narrower->positions);
    else if (wider && wider->positions.size() * 2 >= index.size())
        positions = index.findIncluding(needle, wider->positions);
    else
        positions = index.find(needle);
    m_entries.push_front({needle, std::move(positions)});
    if (m_entries.size() > kept)
        m_entries.pop_back();
    return m_entries.front().positions;
}
