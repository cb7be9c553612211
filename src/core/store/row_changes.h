#pragma once

#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QList>

// How the rows of the library go from one version of it to another, in the steps its row
// signals tell: runs of rows removed (positions before, from the bottom up), then runs of rows
// inserted (positions after, from the top down), then rows changed in place (positions after).
// A listener that applies the steps in that order to the old rows gets the new ones.
//
// Rows are matched by id, the n-th prompt with an id in one version with the n-th in the other.
// The rows both versions keep stay in their order; a row that moved counts as removed and
// inserted again.
struct RowChanges
{
    struct Run
    {
        int first = 0;
        int count = 0;
        friend bool operator==(const Run &, const Run &) = default;
    };

    QList<Run> removed;  // bottom up
    QList<Run> inserted; // top down
    QList<int> changed;  // top down

    // How many row signals the steps take.
    qsizetype steps() const { return removed.size() + inserted.size() + changed.size(); }

    static RowChanges between(const PromptList &before, const PromptList &after);
};
