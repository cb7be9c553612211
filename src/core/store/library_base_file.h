#pragma once

#include "models/prompt.h"
#include "models/prompt_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The library as the window last read or wrote it, kept in the app's private state folder so
// that the next start can tell what changed in the library while the app was closed (a sync
// service brought another machine's version, the command-line tool added prompts).
//
// It is a hard link to the library file as it was: no copy is written, and the next atomic
// save puts a new file in the library's place and leaves the linked one as it was. Where no
// link can be made (another file system) it is a copy. A program that writes the library in
// place writes the linked base too; the base then matches the library and nothing is reported.
// The base serves only that report: the library is always loaded as its file is.
//
// Used on the library's worker only.
class LibraryBaseFile
{
public:
    explicit LibraryBaseFile(const QString &libraryFile);

    QString libraryFile() const { return m_libraryFile; }
    // <state folder>/bases/<the library's instance name>.json
    QString path() const { return m_path; }

    // Keeps the library file as it now is; bytes, when given, are its content (for a copy).
    bool keep(const QByteArray &bytes = {}) const;

    // The prompts of the kept base when the library file exists and is another file with other
    // content than the base (knownHash: the hash of the library's content); none when there is
    // no base, when it is the same, or when it cannot be read whole.
    std::optional<PromptList> readIfOther(const QByteArray &knownHash) const;

private:
    QString m_libraryFile;
    QString m_path;
};
