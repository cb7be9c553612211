#include "library_file.h"

#include "atomic_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The whole content of an open file, for one-shot readers. Mapping spares copying a large
// file into fresh memory, but a file cut short by another program while mapped ends the
// process, so the app's own load reads piece by piece instead. Files that cannot be mapped
// (empty ones, pipes) are read. False on a read error.
bool mappedContent(QFile &file, QByteArray *bytes)
{
    const qint64 size = file.size();
    if (size > 0) {
        if (const uchar *mapped = file.map(0, size)) {
            *bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
            return true;
        }
    }
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// Reads through to another device, hashing every byte that passes, so that a file is read
// once for both its prompts and its hash.
class HashingReader : public QIODevice
{
public:
    explicit HashingReader(QIODevice &source)
        : m_source(source), m_hash(LibraryFile::hashAlgorithm)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // The hash of all the source's bytes: those not read yet are read first. Empty after a
    // read error.
    QByteArray finish()
    {
        QByteArray rest(64 * 1024, Qt::Uninitialized);
        while (read(rest.data(), rest.size()) > 0) {
        }
        return m_failed ? QByteArray() : m_hash.result();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = m_source.read(data, maxSize);
        if (got > 0)
            m_hash.addData(QByteArrayView(data, got));
        else if (got < 0)
            m_failed = true;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    QCryptographicHash m_hash;
    bool m_failed = false;
};

} // namespace

LibraryFile::LoadResult LibraryFile::load(const QString &path, const Progress &afterPiece)
{
    LoadResult result;
    QFile file(path);
    m_knownSet = true;
    m_knownHash.clear();
    m_base.clear();
    if (!file.exists())
        return result;
    result.exists = true;
    // Read piece by piece: a copy of a large file in fresh memory would cost more than its
    // parsing. The file is not mapped: one cut short by another program would end the app.
    PromptJson::ReadResult read;
    QByteArray hash;
    if (file.open(QIODevice::ReadOnly)) {
        // The bytes are hashed as they are read, to recognise this file later.
        HashingReader reader(file);
        read = afterPiece ? PromptJson::readArray(reader, 256 * 1024, afterPiece)
                          : PromptJson::readArray(reader);
        hash = reader.finish();
    }
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString());
        m_unreadPath = path;
        m_knownSet = false; // nothing to recognise it by: the save sets it aside
        return result;
    }
    result.complete = read.complete;
    result.error = read.error;
    result.prompts = std::move(read.prompts);
    if (!result.complete)
        m_unreadPath = path;
    m_knownHash = hash;
    if (result.complete)
        m_base = result.prompts;
    return result;
}

LibraryFile::ScanResult LibraryFile::scan(const QString &path, const PromptJson::PromptSink &sink)
{
    ScanResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    result.exists = true;
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly) || !mappedContent(file, &bytes)) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString());
        return result;
    }
    const PromptJson::ReadResult read = PromptJson::readArray(bytes, sink);
    result.complete = read.complete;
    result.error = read.error;
    result.errorLine = read.errorLine;
    result.errorColumn = read.errorColumn;
    return result;
}

LibraryFile::SaveResult LibraryFile::save(const QString &path, const PromptList &prompts)
{
    SaveResult result;
    if (!matchesKnown(path)) {
        result.outsideChange = true;
        result.error = QStringLiteral("The library file %1 was changed by another program")
                           .arg(path);
        return result;
    }
    if (!m_unreadPath.isEmpty() && m_unreadPath == path && QFileInfo::exists(path)) {
        if (!copyAside(path, &result)) {
            result.error = QStringLiteral("The library file %1 was not read completely and "
                                          "could not be copied aside (%2); it was left in place")
                               .arg(path, result.copyAsideError);
            return result;
        }
    }
    if (m_unreadPath == path)
        m_unreadPath.clear();
    const QByteArray bytes = PromptJson::writeArray(prompts);
    result.ok = writeAtomically(path, bytes, &result.error);
    if (result.ok) {
        adopt(hashOf(bytes), prompts);
        keepBase(path, bytes);
    }
    return result;
}

QByteArray LibraryFile::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, hashAlgorithm);
}

bool LibraryFile::matchesKnown(const QString &path) const
{
    // Before the first read, and for a file that is gone, there is nothing to lose.
    if (!m_knownSet)
        return true;
    QFile file(path);
    // A file that cannot be read is for the save to deal with (it sets an unread file aside).
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QCryptographicHash hash(hashAlgorithm);
    if (!hash.addData(&file))
        return true;
    return hash.result() == m_knownHash;
}

LibraryFile::OutsideRead LibraryFile::readOutside(const QString &path) const
{
    OutsideRead read;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        read.changed = true;
        read.error = file.errorString();
        return read;
    }
    read.hash = hashOf(bytes);
    if (m_knownSet && read.hash == m_knownHash)
        return read;
    read.changed = true;
    read.base = m_base;
    PromptJson::ReadResult parsed = PromptJson::readArray(bytes);
    read.complete = parsed.complete;
    read.error = parsed.error;
    if (read.complete)
        read.prompts = std::move(parsed.prompts);
    return read;
}

void LibraryFile::adopt(const QByteArray &hash, const PromptList &prompts)
{
    m_knownSet = true;
    m_knownHash = hash;
    // Blocks of its own (the prompts in them are still shared), made here on the worker: a
    // base sharing the library's blocks would make the library's next change copy a block on
    // the UI thread, a thousand prompts that the write has pushed out of the processor's caches.
    PromptList base;
    for (const Prompt &prompt : prompts)
        base.append(prompt);
    m_base = std::move(base);
}

void LibraryFile::keepBase(const QString &path, const QByteArray &bytes)
{
    if (m_baseFile && m_baseFile->libraryFile() == path)
        m_baseFile->keep(bytes);
}

void LibraryFile::acceptUnread(const QString &path)
{
    // The save that follows copies the file aside as it is, then writes.
    m_knownSet = false;
    m_unreadPath = path;
}

bool LibraryFile::copyAside(const QString &path, SaveResult *result)
{
    const QDateTime now = QDateTime::currentDateTime();
    QString target = copyAsidePath(path, now);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = copyAsidePath(path, now, n);
    // The copy is written as the library is, complete or not at all: a copy cut short by a
    // full disk must not pass for the kept original.
    QFile original(path);
    if (original.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = original.readAll();
        if (original.error() == QFileDevice::NoError) {
            if (AtomicFile::replace(target, bytes, &result->copyAsideError)) {
                result->copiedAsidePath = target;
                return true;
            }
            return false;
        }
    }
    // A file we may not read can still be moved out of the way.
    if (QFile::rename(path, target)) {
        result->copiedAsidePath = target;
        return true;
    }
    result->copyAsideError = original.errorString();
    return false;
}

QString LibraryFile::copyAsidePath(const QString &path, const QDateTime &now, int number)
{
    const QFileInfo info(path);
    QString name = info.completeBaseName() + QStringLiteral(".unreadable-")
                   + now.toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss"));
    if (number > 1)
        name += QLatin1Char('-') + QString::number(number);
    return info.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".json");
}

bool LibraryFile::writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    return AtomicFile::replace(path, bytes, error);
}
