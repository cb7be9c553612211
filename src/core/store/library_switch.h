#pragma once

#include "library_merge.h"
#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The file work of moving the library to another file (see PromptLibrary::switchTo): when the
// file is there, the two libraries are merged as two libraries that meet for the first time
// (nothing counts as deleted; a prompt whose texts differ is kept in both versions); else the
// library is copied there. The result is written to the file in one atomic step, under the
// file's write lock. When anything fails, nothing was written and the library stays as it was.
//
// Runs on the library's worker; reads and writes no other file.
namespace LibrarySwitch {

// The name of the library file in a folder the user picks.
inline const QString fileName = QStringLiteral("prompts.json");

struct Result
{
    bool ok = false;
    QString error;         // why nothing changed
    bool merged = false;   // a library was there and was merged in
    // What the library there brought, as seen from the library before the switch.
    int added = 0;         // its prompts the library did not have
    int changed = 0;       // prompts of the library now in another version (a favourite mark)
    int conflicts = 0;     // its versions of prompts whose texts differ, kept beside ours
    PromptList prompts;    // the library as written to the file
    QByteArray hash;       // of the bytes written
};

// <folder>/prompts.json, absolute and clean.
QString fileIn(const QString &folder);

Result run(const QString &file, const PromptList &ours,
           const LibraryMerge::ConflictTitle &conflictTitle);

} // namespace LibrarySwitch
