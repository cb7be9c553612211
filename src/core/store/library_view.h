#pragma once

#include "prompt_page_model.h"
#include "recent_searches.h"
#include "search_controller.h"
#include "search_index.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class PromptLibrary;

// One view of a library: a search text, selected tags, the favourites switch and a page, with
// the page's prompts as a list model. Views are cheap and independent: the window's library
// page has one, and any screen may make its own. Every change of the view or of its library
// emits changed() once; the page model then changes only the rows that differ. A change merged
// from outside is followed once, after all its row signals, on the page the view was on.
class LibraryView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString query READ query NOTIFY changed)
    Q_PROPERTY(QStringList selectedTags READ selectedTags NOTIFY changed)
    Q_PROPERTY(bool onlyFavorites READ onlyFavorites NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int pageSize READ pageSize CONSTANT)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY changed)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY changed)
    Q_PROPERTY(int promptCount READ promptCount NOTIFY changed)
    // Its own signal: a list of chips follows it, and most changes leave the tags as they are.
    Q_PROPERTY(QStringList allTags READ allTags NOTIFY allTagsChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(SearchController *searchController READ searchController CONSTANT)
    Q_PROPERTY(PromptPageModel *currentPage READ currentPage CONSTANT)

public:
    static constexpr int itemsPerPage = 10;

    explicit LibraryView(PromptLibrary *library, QObject *parent = nullptr);
    ~LibraryView() override;

    PromptLibrary *library() const { return m_library; }
    SearchController *searchController() const { return m_searchController; }
    PromptPageModel *currentPage() const { return m_pageModel; }
    QString query() const { return m_query; }
    QStringList selectedTags() const { return m_selectedTags; }
    bool onlyFavorites() const { return m_onlyFavorites; }
    int page() const { return m_page; }
    int pageSize() const { return itemsPerPage; }
    bool isLoaded() const;

    const PromptList &filtered() const;
    // The library positions of filtered(), ascending, without copying a prompt: every position
    // when no filter is active, none before the library is loaded.
    SearchIndex::Positions filteredPositions() const;
    const QList<Prompt> &paged() const;
    int totalPages() const;
    int filteredCount() const;
    int promptCount() const;
    QStringList allTags() const;

    Q_INVOKABLE void setQuery(const QString &text);
    Q_INVOKABLE void clearQuery();
    Q_INVOKABLE void toggleTag(const QString &tag);
    Q_INVOKABLE void toggleOnlyFavorites();
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void setPage(int n);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void prevPage();

signals:
    void changed();
    void allTagsChanged();

protected:
    // For views made by QML, whose library is set after construction.
    void setLibrary(PromptLibrary *library);

private:
    void libraryChanged(bool resetPage);
    void mergeTakenIn();
    void filtersChanged();
    void notify();
    void ensureViews() const;
    QList<Prompt> pageOfFiltered() const;

    QPointer<PromptLibrary> m_library;
    SearchController *m_searchController;
    PromptPageModel *m_pageModel;
    QString m_query;
    QStringList m_selectedTags;
    bool m_onlyFavorites = false;
    int m_page = 1;
    bool m_mergePending = false; // the library's rows changed by a merge not yet followed

    // Computed once per revision of the library and change of the filters.
    mutable quint64 m_viewsRevision = 0;
    mutable bool m_viewsValid = false;
    mutable bool m_filterActive = false;
    mutable SearchIndex::Positions m_filteredPositions; // when a filter is active
    mutable std::optional<PromptList> m_filtered;    // made from them when asked for
    mutable QList<Prompt> m_paged;
    mutable RecentSearches m_recentSearches;
    mutable quint64 m_searchedTexts = 0; // the library's texts the searches kept were made in
};
