#pragma once

#include "models/prompt.h"

#include <QList>

// Picks one page out of prompts that arrive one at a time, without keeping the others: the
// page the store would show after setPage(requested) on the same filtered list. A page
// beyond the last gives the last page and a page below 1 the first, as the store's do.
class PageCollector
{
public:
    PageCollector(int requestedPage, int pageSize);

    void add(Prompt &&prompt);

    qsizetype count() const { return m_count; }
    // Valid once every prompt was added.
    int page() const;
    int totalPages() const;
    QList<Prompt> prompts() const;

private:
    int m_requested;
    int m_pageSize;
    qsizetype m_count = 0;
    QList<Prompt> m_requestedPrompts;
    QList<Prompt> m_lastPagePrompts; // the page the latest prompt fell on
};
