#include "library_base_file.h"

#include "atomic_file.h"
#include "library_file.h"
#include "library_lock.h"
#include "models/prompt_json.h"
#include "platform/state_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace {

// Whether both paths name one file (a hard link of it).
bool sameFile(const QString &a, const QString &b)
{
#if defined(Q_OS_UNIX)
    struct stat first{};
    struct stat second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    Q_UNUSED(a);
    Q_UNUSED(b);
    return false;
#endif
}

} // namespace

LibraryBaseFile::LibraryBaseFile(const QString &libraryFile)
    : m_libraryFile(libraryFile),
      m_path(StateFolder::path() + QStringLiteral("/bases/") + LibraryLock::instanceName(libraryFile)
             + QStringLiteral(".json"))
{
}

bool LibraryBaseFile::keep(const QByteArray &bytes) const
{
    const QString library = AtomicFile::resolvedTarget(m_libraryFile);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
#if defined(Q_OS_UNIX)
    // A link made beside the base, then renamed over it: the base is whole at every moment.
    const QString linked = m_path + QStringLiteral(".new");
    QFile::remove(linked);
    if (::link(QFile::encodeName(library).constData(), QFile::encodeName(linked).constData()) == 0) {
        if (std::rename(QFile::encodeName(linked).constData(), QFile::encodeName(m_path).constData())
            == 0)
            return true;
        QFile::remove(linked);
    }
#endif
    QString error;
    if (!bytes.isEmpty())
        return AtomicFile::replace(m_path, bytes, &error);
    QFile file(library);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    return file.error() == QFileDevice::NoError && AtomicFile::replace(m_path, content, &error);
}

std::optional<PromptList> LibraryBaseFile::readIfOther(const QByteArray &knownHash) const
{
    if (!QFileInfo::exists(m_libraryFile) || sameFile(m_libraryFile, m_path))
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError
        || LibraryFile::hashOf(bytes) == knownHash)
        return std::nullopt;
    PromptJson::ReadResult read = PromptJson::readArray(bytes);
    if (!read.complete)
        return std::nullopt;
    return std::move(read.prompts);
}
