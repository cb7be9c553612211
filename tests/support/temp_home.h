#pragma once

#include <QString>
#include <QTemporaryDir>

// Points HOME and the XDG folders at a fresh temporary directory for the life of the object,
// so that every standard folder (documents, downloads, application data, settings) is the
// test's own. Restores the previous environment when destroyed.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString documents() const { return path() + QStringLiteral("/Documents"); }
    QString downloads() const { return path() + QStringLiteral("/Downloads"); }
    // Where the app reads its library under this home.
    QString libraryFile() const
    {
        return path() + QStringLiteral("/.local/share/Quipkeeper/quipkeeper/prompts.json");
    }

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
