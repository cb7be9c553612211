/*
 * Keeps one filtered, paged view of a library's prompts and hands the current page to a page
 * model. Library signals and the filter setters mark the cached views invalid and call notify(),
 * whose call to paged() rebuilds them lazily through ensureViews(). Row signals that arrive while
 * the library applies a merge are held back until outsideChangeMerged and then followed once, on
 * the same page. The full filtered list is copied out of the kept positions only when filtered()
 * asks for it.
 */
#include "library_view.h"

#include "prompt_filter.h"
#include "prompt_library.h"
#include "prompt_page_model.h"

#include <numeric>

LibraryView::LibraryView(PromptLibrary *library, QObject *parent)
    : QObject(parent),
      m_searchController(new SearchController(this)),
      m_pageModel(new PromptPageModel(this))
{
    setLibrary(library);
}

LibraryView::~LibraryView() = default;

// Disconnecting the old library first keeps its signals from reaching this view. The closing
// refresh and allTagsChanged run for a null library too, so the view then shows nothing.
void LibraryView::setLibrary(PromptLibrary *library)
{
    if (library == m_library)
        return;
    if (m_library)
        m_library->disconnect(this);
    m_library = library;
    if (library) {
        // Adding and removing show the first page, as a new list would; a changed prompt
        // stays where it is.
        connect(library, &PromptLibrary::promptsInserted, this, [this] { libraryChanged(true); });
        connect(library, &PromptLibrary::promptsRemoved, this, [this] { libraryChanged(true); });
        connect(library, &PromptLibrary::promptChanged, this, [this] { libraryChanged(false); });
        // A new library (the load, an import) starts at its first page too.
        connect(library, &PromptLibrary::promptsReset, this, [this] { libraryChanged(true); });
        // A change merged from outside is followed once, after all its rows, on the same page.
        connect(library, &PromptLibrary::outsideChangeMerged, this, &LibraryView::mergeTakenIn);
        connect(library, &PromptLibrary::earlyPromptsRead, this, [this] { libraryChanged(false); });
        connect(library, &PromptLibrary::tagsChanged, this, &LibraryView::allTagsChanged);
    }
    libraryChanged(false);
    emit allTagsChanged();
}

void LibraryView::libraryChanged(bool resetPage)
{
    // During a merge, each row signal only sets m_mergePending. mergeTakenIn then rebuilds once,
    // so a merge of many rows neither resets the page nor refreshes once per row.
    if (m_library && m_library->isApplyingMerge()) {
        m_mergePending = true;
        return;
    }
    if (resetPage)
        m_page = 1;
    m_viewsValid = false;
    notify();
}

void LibraryView::mergeTakenIn()
{
    // std::exchange clears the flag and returns its old value, so a merge that raised no row
    // signal here emits nothing.
    if (!std::exchange(m_mergePending, false))
        return;
    // The page the user is on stays, as far as the library still reaches it.
    m_viewsValid = false;
    // For example, on page 4 of 35 prompts at 10 per page, a merge that leaves 25 prompts gives 3
    // pages, and the view moves to page 3.
    m_page = std::clamp(m_page, 1, totalPages()); // totalPages() brings the filter up to date
    // ensureViews, reached through totalPages(), built m_paged for the unclamped page, so it is
    // made again for the page just chosen.
    m_paged = pageOfFiltered();
    notify();
}

void LibraryView::filtersChanged()
{
    m_viewsValid = false;
    notify();
}

// paged() rebuilds invalid views before changed() goes out, so listeners always read a page that
// matches the current filters.
void LibraryView::notify()
{
    m_pageModel->setPrompts(paged());
    emit changed();
}

bool LibraryView::isLoaded() const
{
    return m_library && m_library->isLoaded();
}

void LibraryView::ensureViews() const
{
    // The views are rebuilt when a change cleared m_viewsValid or when the library's revision has
    // moved since the last build. Without a library the revision counts as 0.
    const quint64 revision = m_library ? m_library->revision() : 0;
    if (m_viewsValid && m_viewsRevision == revision)
        return;
    m_viewsRevision = revision;
    m_filteredPositions.clear();
    m_filtered.reset();
    m_paged.clear();
    m_viewsValid = true;
    if (!m_library)
        return;
    const PromptList &prompts = m_library->prompts();
    const QByteArray needle = SearchIndex::needle(m_query);
    m_filterActive = m_onlyFavorites || !m_selectedTags.isEmpty() || !needle.isEmpty();
    // Before the load finishes, only page 1 without a filter shows anything: the first
    // itemsPerPage early prompts. Every filtered view stays empty.
    if (!m_library->isLoaded()) {
        // While the file is read, the first page without a filter is the file's first prompts.
        if (!m_filterActive && m_page == 1)
            m_paged = m_library->earlyPrompts().first(
                std::min<qsizetype>(itemsPerPage, m_library->earlyPrompts().size()));
        return;
    }
    if (m_filterActive) {
        // The text first, from the index; then the favourites switch and the tags.
        const PromptFilter::Matcher favoritesAndTags(QString(), m_selectedTags, m_onlyFavorites);
        // Without search text, each prompt is tested against the favourites switch and the tags,
        // so positions come out ascending.
        if (needle.isEmpty()) {
            int position = 0;
            for (const Prompt &prompt : prompts) {
                if (favoritesAndTags.matches(prompt, QString()))
                    m_filteredPositions.append(position);
                ++position;
            }
        } else {
            // Kept searches were made against older texts, so a new texts generation drops them
            // rather than reuse stale matches.
            if (m_searchedTexts != m_library->textsGeneration()) {
                m_recentSearches.clear();
                m_searchedTexts = m_library->textsGeneration();
            }
            const SearchIndex::Positions &found =
                m_recentSearches.matches(m_library->searchIndex(), needle);
            // With no tag or favourites filter set, the index's positions are taken as they are.
            if (!favoritesAndTags.isActive()) {
                m_filteredPositions = found;
            } else {
                for (const int i : found) {
                    if (favoritesAndTags.matches(prompts.at(i), QString()))
                        m_filteredPositions.append(i);
                }
            }
        }
    }
    m_paged = pageOfFiltered();
}

QList<Prompt> LibraryView::pageOfFiltered() const
{
    const PromptList &prompts = m_library->prompts();
    if (!m_filterActive)
        return PromptFilter::page(prompts, m_page, pageSize());
    // Page n covers filtered entries (n-1)*pageSize up to n*pageSize, cut at the filtered count.
    // For example, page 2 of 15 matches holds entries 10 to 14.
    const qsizetype start = qsizetype(m_page - 1) * pageSize();
    QList<Prompt> page;
    for (qsizetype i = std::max<qsizetype>(start, 0);
         i < std::min(start + pageSize(), m_filteredPositions.size()); ++i) {
        page.append(prompts.at(m_filteredPositions.at(i)));
    }
    return page;
}

const PromptList &LibraryView::filtered() const
{
    static const PromptList none;
    ensureViews();
    if (!m_library || !m_library->isLoaded())
        return none;
    // Without a filter the library itself is the result. Keeping no second handle on it
    // spares a copy of the whole list at the next edit.
    if (!m_filterActive)
        return m_library->prompts();
    // ensureViews resets m_filtered, so this copy is made at most once per rebuild of the views.
    if (!m_filtered) {
        PromptList filtered;
        for (const int i : std::as_const(m_filteredPositions))
            filtered.append(m_library->prompts().at(i));
        m_filtered = std::move(filtered);
    }
    return *m_filtered;
}

SearchIndex::Positions LibraryView::filteredPositions() const
{
    ensureViews();
    if (!m_library || !m_library->isLoaded())
        return {};
    if (m_filterActive)
        return m_filteredPositions;
    // Without a filter every position matches: 0 to size-1, filled in by iota.
    SearchIndex::Positions all(m_library->prompts().size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

int LibraryView::filteredCount() const
{
    ensureViews();
    if (!m_library || !m_library->isLoaded())
        return 0;
    return int(m_filterActive ? m_filteredPositions.size() : m_library->prompts().size());
}

const QList<Prompt> &LibraryView::paged() const
{
    ensureViews();
    return m_paged;
}

int LibraryView::totalPages() const
{
    return PromptFilter::totalPages(filteredCount(), pageSize());
}

int LibraryView::promptCount() const
{
    return m_library && m_library->isLoaded() ? m_library->promptCount() : 0;
}

QStringList LibraryView::allTags() const
{
    return m_library && m_library->isLoaded() ? m_library->allTags() : QStringList();
}

void LibraryView::setQuery(const QString &text)
{
    m_query = text;
    m_page = 1;
    filtersChanged();
}

void LibraryView::clearQuery()
{
    m_searchController->clear();
    setQuery(QString());
}

void LibraryView::toggleTag(const QString &tag)
{
    if (m_selectedTags.contains(tag))
        m_selectedTags.removeOne(tag);
    else
        m_selectedTags.append(tag);
    // A changed filter may leave the old page beyond the new range, so each filter change goes
    // back to page 1.
    m_page = 1;
    filtersChanged();
}

void LibraryView::toggleOnlyFavorites()
{
    m_onlyFavorites = !m_onlyFavorites;
    m_page = 1;
    filtersChanged();
}

void LibraryView::clearFilters()
{
    m_selectedTags.clear();
    m_onlyFavorites = false;
    m_page = 1;
    filtersChanged();
}

void LibraryView::setPage(int n)
{
    m_page = std::clamp(n, 1, totalPages()); // totalPages() brings the filter up to date
    // Before the load, the page is not built here. Invalidating lets ensureViews decide, and it
    // shows early prompts on page 1 only.
    if (m_library && m_library->isLoaded())
        m_paged = pageOfFiltered();
    else
        m_viewsValid = false;
    notify();
}

void LibraryView::nextPage()
{
    // setPage clamps the number, so nextPage on the last page stays there and prevPage on page 1
    // stays on 1.
    setPage(m_page + 1);
}

void LibraryView::prevPage()
{
    setPage(m_page - 1);
}
