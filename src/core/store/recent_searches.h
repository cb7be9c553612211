#pragma once

#include "search_index.h"

#include <QByteArray>

#include <deque>

// The matches of the last few needles searched in one state of the library. Typing a letter
// more looks only among the matches of the shorter needle; deleting one looks only beyond
// the matches of the longer one, or finds the earlier result kept here.
class RecentSearches
{
public:
    // The positions whose text holds needle (not empty).
    const SearchIndex::Positions &matches(const SearchIndex &index, const QByteArray &needle);
    // The library's texts changed: nothing kept holds any more.
    void clear() { m_entries.clear(); }

private:
    struct Entry
    {
        QByteArray needle;
        SearchIndex::Positions positions;
    };
    static constexpr size_t kept = 8;

    std::deque<Entry> m_entries; // the latest first
};
