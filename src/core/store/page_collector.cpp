#include "page_collector.h"

#include "prompt_filter.h"

#include <algorithm>

PageCollector::PageCollector(int requestedPage, int pageSize)
    : m_requested(std::max(requestedPage, 1)), m_pageSize(pageSize)
{
}

void PageCollector::add(Prompt &&prompt)
{
    const qsizetype index = m_count++;
    const qsizetype pageOfPrompt = index / m_pageSize + 1;
    if (pageOfPrompt == m_requested) {
        m_requestedPrompts.append(std::move(prompt));
        m_lastPagePrompts.clear(); // the requested page exists: no fallback needed
    } else if (pageOfPrompt < m_requested) {
        // Kept in case the requested page never comes: then the last page shows.
        if (index % m_pageSize == 0)
            m_lastPagePrompts.clear();
        m_lastPagePrompts.append(std::move(prompt));
    }
}

int PageCollector::totalPages() const
{
    return PromptFilter::totalPages(m_count, m_pageSize);
}

int PageCollector::page() const
{
    return std::min(m_requested, totalPages());
}

QList<Prompt> PageCollector::prompts() const
{
    return page() == m_requested ? m_requestedPrompts : m_lastPagePrompts;
}
