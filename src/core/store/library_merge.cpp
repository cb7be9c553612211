#include "library_merge.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>
#include <utility>

namespace {

// A prompt's identity in the matching: its id and how many prompts before it in the same
// list carry that id.
struct Key
{
    QString id;
    int occurrence = 0;

    friend bool operator==(const Key &, const Key &) = default;
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, key.occurrence);
}

enum List { Base, Ours, Theirs };

// What becomes of one prompt: its version in the result (none when deleted), and whether
// theirs' version follows it as a conflict copy (under copyId).
struct Decision
{
    std::optional<Prompt> prompt;
    bool conflict = false;
    QString copyId;
};

// The id of the conflict copy of theirs' version of the prompt with the id: drawn from the id
// and that version's texts, so that every machine that makes this copy gives it the same id,
// and once the machines have synced it is one prompt, not one per machine.
QString conflictCopyId(const QString &id, const Prompt &theirs)
{
    static const QUuid copies(QStringLiteral("ac1ca6a8-4b00-446d-b72b-21d15ccc2139"));
    QByteArray key = id.toUtf8();
    for (const QString &part : QStringList{theirs.title(), theirs.content()} + theirs.tags())
        key += '\0' + part.toUtf8(); // a separator no text holds keeps the parts apart
    return QUuid::createUuidV5(copies, key).toString(QUuid::WithoutBraces);
}

bool sameText(const Prompt &a, const Prompt &b)
{
    return a.title() == b.title() && a.content() == b.content() && a.tags() == b.tags();
}

bool sameExceptFavorite(const Prompt &a, const Prompt &b)
{
    return sameText(a, b) && a.createdAt() == b.createdAt() && a.updatedAt() == b.updatedAt();
}

Prompt withFavorite(const Prompt &prompt, bool favorite)
{
    return prompt.favorite() == favorite ? prompt : prompt.copyWith({.favorite = favorite});
}

// Of two versions with the same text, the later edit; ours when neither is later. Both sides
// of a pair of machines choose the same one, so they agree without writing back and forth.
const Prompt &later(const Prompt &ours, const Prompt &theirs)
{
    const auto edited = [](const Prompt &p) {
        return p.updatedAt() ? p.updatedAt()->microsSinceEpoch() : p.createdAt().microsSinceEpoch();
    };
    if (edited(theirs) != edited(ours))
        return edited(theirs) > edited(ours) ? theirs : ours;
    return theirs.createdAt().microsSinceEpoch() > ours.createdAt().microsSinceEpoch() ? theirs
                                                                                     : ours;
}

// A prompt that both sides have.
Decision mergeBoth(const Prompt *base, const Prompt &ours, const Prompt &theirs)
{
    if (ours == theirs)
        return {ours};
    const bool favorite = base ? (ours.favorite() == base->favorite() ? theirs.favorite()
                                                                       : ours.favorite())
                               : ours.favorite() || theirs.favorite();
    if (sameExceptFavorite(ours, theirs))
        return {withFavorite(ours, favorite)};
    if (base && sameExceptFavorite(ours, *base))
        return {withFavorite(theirs, favorite)};
    if (base && sameExceptFavorite(theirs, *base))
        return {withFavorite(ours, favorite)};
    if (sameText(ours, theirs))
        return {withFavorite(later(ours, theirs), favorite)};
    return {withFavorite(ours, favorite), true};
}

// A prompt that one side has and the other has not (deleted there, or never had).
Decision mergeOne(const Prompt *base, const Prompt &present)
{
    if (base && *base == present)
        return {};
    return {present};
}

class Merger
{
public:
    Merger(const PromptList &base, const PromptList &ours, const PromptList &theirs,
           const LibraryMerge::ConflictTitle &conflictTitle)
        : m_lists{&base, &ours, &theirs}, m_conflictTitle(conflictTitle)
    {
        match();
    }

    LibraryMerge::Result run()
    {
        decide();
        LibraryMerge::Result result;
        const bool followTheirs = sameOrder(Ours) && !sameOrder(Theirs);
        result.prompts = followTheirs ? layOut(Theirs, Ours) : layOut(Ours, Theirs);
        for (qsizetype m : std::as_const(m_matchAt[Ours])) {
            const Decision &decision = m_decisions.at(m);
            if (!decision.prompt)
                ++result.removed;
            else if (*decision.prompt != prompt(Ours, m))
                ++result.changed;
            if (decision.conflict)
                ++result.conflicts;
        }
        for (qsizetype m : std::as_const(m_matchAt[Theirs])) {
            if (m_matches.at(m).at[Ours] < 0 && m_decisions.at(m).prompt)
                ++result.added;
        }
        result.differsFromOurs = result.prompts != *m_lists[Ours];
        result.differsFromTheirs = result.prompts != *m_lists[Theirs];
        return result;
    }

private:
    // One prompt as the three lists have it: its position in each (-1: not there).
    struct Match
    {
        qsizetype at[3] = {-1, -1, -1};
    };

    // One hash look-up per prompt; everything after works on positions.
    void match()
    {
        qsizetype total = 0;
        for (const PromptList *list : m_lists)
            total = qMax(total, list->size());
        QHash<Key, qsizetype> &matchOf = m_matchOf;
        matchOf.reserve(total);
        m_matches.reserve(total);
        for (int list : {Base, Ours, Theirs}) {
            const PromptList &prompts = *m_lists[list];
            m_matchAt[list].reserve(prompts.size());
            for (qsizetype i = 0; i < prompts.size(); ++i) {
                Key key{prompts.at(i).id(), 0};
                for (;;) {
                    qsizetype &m = matchOf[key]; // 0: new; otherwise the match's index + 1
                    if (m == 0) {
                        m_matches.append(Match());
                        m = m_matches.size();
                    }
                    if (m_matches.at(m - 1).at[list] < 0) {
                        m_matches[m - 1].at[list] = i;
                        m_matchAt[list].append(m - 1);
                        break;
                    }
                    ++key.occurrence; // the same id again in this list
                }
            }
        }
    }

    const Prompt &prompt(int list, qsizetype m) const
    {
        return m_lists[list]->at(m_matches.at(m).at[list]);
    }
    const Prompt *find(int list, qsizetype m) const
    {
        const qsizetype i = m_matches.at(m).at[list];
        return i < 0 ? nullptr : &m_lists[list]->at(i);
    }

    void decide()
    {
        m_decisions.resize(m_matches.size());
        QSet<QString> copiesMade;
        for (qsizetype m = 0; m < m_matches.size(); ++m) {
            const Match &match = m_matches.at(m);
            const Prompt *base = find(Base, m);
            if (match.at[Ours] >= 0 && match.at[Theirs] >= 0)
                m_decisions[m] = mergeBoth(base, prompt(Ours, m), prompt(Theirs, m));
            else if (match.at[Ours] >= 0)
                m_decisions[m] = mergeOne(base, prompt(Ours, m));
            else if (match.at[Theirs] >= 0)
                m_decisions[m] = mergeOne(base, prompt(Theirs, m));
        }
        for (qsizetype m = 0; m < m_matches.size(); ++m) {
            if (m_decisions.at(m).conflict)
                nameCopy(m, copiesMade);
        }
    }

    // Gives the conflict copy of the match its id; a copy that the result holds already (made
    // by the same merge on another machine) or that this merge made already is not made again.
    void nameCopy(qsizetype m, QSet<QString> &copiesMade)
    {
        Decision &decision = m_decisions[m];
        const Prompt &theirs = prompt(Theirs, m);
        decision.copyId = conflictCopyId(m_lists[Ours]->at(m_matches.at(m).at[Ours]).id(), theirs);
        if (copiesMade.contains(decision.copyId)) {
            decision.conflict = false;
            return;
        }
        const qsizetype held = m_matchOf.value(Key{decision.copyId, 0}, 0) - 1;
        copiesMade.insert(decision.copyId);
        if (held < 0 || !m_decisions.at(held).prompt)
            return;
        const Prompt *same = &*m_decisions.at(held).prompt;
        if (same->content() == theirs.content() && same->tags() == theirs.tags()
            && same->title() == copyTitle(theirs))
            decision.conflict = false; // held already, as it would be made
        else
            decision.copyId = Prompt::newPrompt().id(); // that id holds another text now
    }

    QString copyTitle(const Prompt &theirs) const
    {
        return m_conflictTitle ? m_conflictTitle(theirs.title()) : theirs.title();
    }

    // Whether the prompts that base and the list share come in the same order in both.
    bool sameOrder(int list) const
    {
        const QList<qsizetype> &base = m_matchAt[Base];
        const QList<qsizetype> &other = m_matchAt[list];
        qsizetype i = 0;
        qsizetype j = 0;
        for (;;) {
            while (i < base.size() && m_matches.at(base.at(i)).at[list] < 0)
                ++i;
            while (j < other.size() && m_matches.at(other.at(j)).at[Base] < 0)
                ++j;
            if (i == base.size() || j == other.size())
                return i == base.size() && j == other.size();
            if (base.at(i) != other.at(j))
                return false;
            ++i;
            ++j;
        }
    }

    // The kept prompts of the followed list in its order, each conflict copy right after its
    // original, and the kept prompts only the other list has after the prompt they follow
    // there (position -1: the start).
    PromptList layOut(int followed, int other) const
    {
        QHash<qsizetype, QList<qsizetype>> insertions; // followed position -> matches
        qsizetype anchor = -1;
        for (qsizetype m : m_matchAt[other]) {
            const Match &match = m_matches.at(m);
            if (!m_decisions.at(m).prompt)
                continue;
            if (match.at[followed] >= 0)
                anchor = match.at[followed];
            else
                insertions[anchor].append(m);
        }

        PromptList prompts;
        QList<qsizetype> pending = insertions.value(-1);
        const auto flush = [&] {
            for (qsizetype m : std::as_const(pending))
                prompts.append(*m_decisions.at(m).prompt);
            pending.clear();
        };
        for (qsizetype i = 0; i < m_matchAt[followed].size(); ++i) {
            const qsizetype m = m_matchAt[followed].at(i);
            const Match &match = m_matches.at(m);
            const Decision &decision = m_decisions.at(m);
            if (!decision.prompt)
                continue;
            const bool addedHere = match.at[Base] < 0 && match.at[other] < 0;
            if (!addedHere)
                flush();
            prompts.append(*decision.prompt);
            if (decision.conflict)
                prompts.append(prompt(Theirs, m).copyWith({.id = decision.copyId,
                                                           .title = copyTitle(prompt(Theirs, m))}));
            if (!addedHere)
                pending = insertions.value(i);
        }
        flush();
        return prompts;
    }

    const PromptList *m_lists[3];
    const LibraryMerge::ConflictTitle &m_conflictTitle;
    QList<Match> m_matches;
    QHash<Key, qsizetype> m_matchOf; // the match's index + 1
    QList<Decision> m_decisions; // one per match
    QList<qsizetype> m_matchAt[3]; // for each list, the match of each of its prompts
};

} // namespace

namespace LibraryMerge {

Result merge(const PromptList &base, const PromptList &ours, const PromptList &theirs,
             const ConflictTitle &conflictTitle)
{
    return Merger(base, ours, theirs, conflictTitle).run();
}

} // namespace LibraryMerge
