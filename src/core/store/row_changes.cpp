#include "row_changes.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// A prompt's identity: its id and how many prompts before it in the same list carry that id.
using Key = std::pair<QString, int>;

// Adds position to the runs, joining it to the last run when it follows on.
void addToRuns(QList<RowChanges::Run> &runs, int position)
{
    if (!runs.isEmpty() && runs.last().first + runs.last().count == position)
        ++runs.last().count;
    else
        runs.append({position, 1});
}

} // namespace

RowChanges RowChanges::between(const PromptList &before, const PromptList &after)
{
    RowChanges changes;
    QHash<Key, int> placeAfter;
    placeAfter.reserve(after.size());
    {
        QHash<QString, int> seen;
        seen.reserve(after.size());
        for (qsizetype i = 0; i < after.size(); ++i)
            placeAfter.insert({after.at(i).id(), seen[after.at(i).id()]++}, int(i));
    }

    // A row of before is kept when it is still there after every row kept so far.
    QList<bool> kept(after.size(), false);
    QHash<QString, int> seen;
    seen.reserve(before.size());
    int lastKept = -1;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const Prompt &prompt = before.at(i);
        const int place = placeAfter.value({prompt.id(), seen[prompt.id()]++}, -1);
        if (place > lastKept) {
            kept[place] = true;
            lastKept = place;
            if (!(prompt == after.at(place)))
                changes.changed.append(place);
        } else {
            addToRuns(changes.removed, int(i));
        }
    }
    std::reverse(changes.removed.begin(), changes.removed.end());
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!kept.at(i))
            addToRuns(changes.inserted, int(i));
    }
    return changes;
}
