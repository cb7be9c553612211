#pragma once

#include "library_base_file.h"
#include "models/prompt.h"
#include "models/prompt_list.h"
#include "models/prompt_json.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The library file on disk: reading it, replacing it atomically, and keeping a file that was
// not read completely by copying it aside before the first save replaces it.
//
// Not thread-safe: the store calls it from one worker at a time, so saves never interleave.
class LibraryFile
{
public:
    struct LoadResult
    {
        bool exists = false;
        bool complete = false;        // the whole file was one array and every element was read
        PromptList prompts;           // the prompts read before any failure
        QString error;
    };

    struct SaveResult
    {
        bool ok = false;
        QString error;
        QString copiedAsidePath; // set when an unread library file was copied aside first
        QString copyAsideError;  // set when that copy failed (the file was then not replaced)
        // The file is no longer what this object last read or wrote: another program changed
        // it. Nothing was written; the change is to be merged first.
        bool outsideChange = false;
    };

    // The library file as another program left it, read by readOutside().
    struct OutsideRead
    {
        bool changed = false;  // the file exists and is not what this object last read or wrote
        bool complete = false; // it was read wholly (else it may be half written)
        PromptList prompts;
        QByteArray hash;       // of the bytes read
        PromptList base;       // the library as this object last read or wrote it
        QString error;
    };

    // The outcome of scan(): the prompts were handed over as they were read.
    struct ScanResult
    {
        bool exists = false;
        bool complete = false; // only then were the prompts handed over the whole library
        QString error;
        int errorLine = 0;     // 1-based place of a syntax error, 0 when not a syntax error
        int errorColumn = 0;
    };

    // Reads the whole file; afterPiece, when given, sees the prompts read so far after each
    // piece of the file (on the reading thread).
    using Progress = PromptJson::PiecesRead;
    LoadResult load(const QString &path, const Progress &afterPiece = {});

    // Reads the file once, handing each prompt to sink as it is read and keeping none: how
    // one-shot readers such as the command-line tool go through a large library quickly and
    // in little memory. Nothing is remembered for later saves.
    static ScanResult scan(const QString &path, const PromptJson::PromptSink &sink);
    // Refuses (outsideChange) when the file was changed by another program since this object
    // last read or wrote it.
    SaveResult save(const QString &path, const PromptList &prompts);

    // Reads the file when it is other than this object last read or wrote; a missing file
    // counts as unchanged (the next save makes it again).
    OutsideRead readOutside(const QString &path) const;
    // The file with this hash holds prompts, and they are the base of the next merge.
    void adopt(const QByteArray &hash, const PromptList &prompts);
    // The file stays unreadable: the next save copies it aside, then writes.
    void acceptUnread(const QString &path);
    // What this object last read or wrote: its hash and prompts.
    const QByteArray &knownHash() const { return m_knownHash; }
    const PromptList &base() const { return m_base; }
    // From now on every save, and every keepBase(), keeps the file as written in baseFile.
    void setBaseFile(const LibraryBaseFile &baseFile) { m_baseFile = baseFile; }
    const std::optional<LibraryBaseFile> &baseFile() const { return m_baseFile; }
    // Keeps the library file at path as it now is in the base file, when there is one for
    // that path (bytes: its content, when known).
    void keepBase(const QString &path, const QByteArray &bytes = {});
    // What recognises a file's bytes (this process's own writes, the kept base): not a defence
    // against anyone, so the quickest of Qt's strong hashes (SHA-256 took four times as long,
    // half a second for a 60 MB library, at every load and save).
    static constexpr QCryptographicHash::Algorithm hashAlgorithm = QCryptographicHash::Blake2b_256;
    static QByteArray hashOf(const QByteArray &bytes);

    // Writes the bytes to a temporary file next to path and renames it over path, creating
    // the folder with its parents when missing. Returns false and fills error on failure.
    static bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error);

    // "<folder>/<base>.unreadable-yyyy-MM-ddTHH-mm-ss.json" next to the library file; a
    // number above 1 is added before ".json" to tell copies of the same second apart.
    static QString copyAsidePath(const QString &path, const QDateTime &now, int number = 1);

private:
    bool copyAside(const QString &path, SaveResult *result);

    bool matchesKnown(const QString &path) const;

    QString m_unreadPath; // a library file read only partly and not yet copied aside
    // What this object last read or wrote: the hash of the file's bytes (empty: no file, or
    // nothing read yet) and its prompts, the base of a merge.
    bool m_knownSet = false;
    QByteArray m_knownHash;
    PromptList m_base;
    std::optional<LibraryBaseFile> m_baseFile;
};
