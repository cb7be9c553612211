#pragma once

#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QList>
#include <QString>

#include <functional>

// Three versions of the library merged prompt by prompt: base (the library as this process
// last read or wrote it), ours (the one in memory) and theirs (the file as it now is on
// disk, written by another program or brought in by a sync service). A pure function: it
// reads no file.
//
// Prompts are matched by id; an id that occurs more than once in a list (an import can leave
// that) is matched occurrence by occurrence. For each prompt:
// - changed on one side only: that side's version;
// - the favourite mark is merged on its own: the side that changed it wins, so a mark set on
//   one side and a text edited on the other both survive;
// - the other fields changed on both sides, differently: ours stays in place with the merged
//   mark, and theirs follows right after it as a conflict copy (its title given by
//   conflictTitle, its own mark). Both sides with equal title, content and tags but other
//   times are one edit, not a conflict: the later one is kept;
// - a conflict copy's id is drawn from the original's id and theirs' title, content and tags,
//   so two machines that merge the same two versions make the same copy, and after they sync
//   it is held once: a copy that either side already holds as it would be made is not made
//   again (when that id holds another text, the copy gets a fresh id);
// - added on either side: kept;
// - deleted on one side and unchanged on the other: deleted; deleted on one side and changed
//   on the other (even only its mark): kept, changed;
// - an empty base (two libraries meeting for the first time): nothing counts as deleted, a
//   prompt equal on both sides is one prompt, a differing mark is kept when either side has
//   it, and differing texts follow the both-changed rule.
//
// Order: the result follows ours' order, unless ours kept the base's order and theirs changed
// it; then it follows theirs', so that one side's reordering is not undone by the other's
// write-back. A prompt the followed side lacks (added on the other side, or kept because it
// was changed there) goes right after the prompt it follows on its own side (first when it is
// first there), behind what the followed side added at that same place: prompts added at the
// end on both sides come out as ours, then theirs, each in its own order.
//
// Merging never turns back on itself: when ours is the base, the result is theirs, and when
// theirs is the base, the result is ours. So a side that merged and wrote back never gets an
// answer from the other side's next merge, and two machines do not write back and forth.
namespace LibraryMerge {

// The title of a conflict copy, from the title of theirs' version, in the user's language
// (an empty function keeps the title as it is).
using ConflictTitle = std::function<QString(const QString &title)>;

struct Result
{
    PromptList prompts;

    // What came in, as seen from ours. Conflict copies count in conflicts only.
    int added = 0;     // prompts ours did not have
    int changed = 0;   // prompts of ours now in another version
    int removed = 0;   // prompts of ours no longer there
    int conflicts = 0; // conflict copies made

    bool differsFromOurs = false;   // the library in memory must take the result
    bool differsFromTheirs = false; // the file must be written back
};

Result merge(const PromptList &base, const PromptList &ours, const PromptList &theirs,
             const ConflictTitle &conflictTitle);

} // namespace LibraryMerge
