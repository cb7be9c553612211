#include "library_switch.h"

#include "library_file.h"
#include "library_lock.h"
#include "library_writer.h"
#include "models/prompt_json.h"

#include <QDir>
#include <QFile>

QString LibrarySwitch::fileIn(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absoluteFilePath(fileName));
}

LibrarySwitch::Result LibrarySwitch::run(const QString &file, const PromptList &ours,
                                         const LibraryMerge::ConflictTitle &conflictTitle)
{
    Result result;
    try {
        // A command-line change of the library there may be under way: it is waited for.
        LibraryLock lock(file);
        if (!lock.tryAcquire(LibraryWriter::lockWaitMs)) {
            result.error = lock.failureMessage();
            return result;
        }
        QFile existing(file);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly)) {
                result.error = QStringLiteral("Cannot read %1: %2").arg(file, existing.errorString());
                return result;
            }
            const QByteArray bytes = existing.readAll();
            if (existing.error() != QFileDevice::NoError) {
                result.error = QStringLiteral("Cannot read %1: %2").arg(file, existing.errorString());
                return result;
            }
            PromptJson::ReadResult theirs = PromptJson::readArray(bytes);
            if (!theirs.complete) {
                // Merging what could be read would write the rest away.
                result.error = QStringLiteral("%1 is not a library that can be read: %2")
                                   .arg(file, theirs.error);
                return result;
            }
            const LibraryMerge::Result merged = LibraryMerge::merge({}, ours, theirs.prompts,
                                                                    conflictTitle);
            result.merged = true;
            result.added = merged.added;
            result.changed = merged.changed;
            result.conflicts = merged.conflicts;
            result.prompts = merged.prompts;
        } else {
            result.prompts = ours;
        }
        // Written also when the file there already holds the merge: so the folder is known to
        // take the library's saves before the library moves there.
        const QByteArray bytes = PromptJson::writeArray(result.prompts);
        if (!LibraryFile::writeAtomically(file, bytes, &result.error))
            return result;
        result.hash = LibraryFile::hashOf(bytes);
        result.ok = true;
    } catch (const std::exception &e) {
        result = {};
        result.error = QString::fromUtf8(e.what());
    }
    return result;
}
