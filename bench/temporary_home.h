#pragma once

#include <QProcessEnvironment>
#include <QString>

// The environment of an app started by a benchmark on a fresh home: every XDG folder, the
// documents (logs) and the library inside `home`, analytics off, the offscreen platform.
namespace TemporaryHome {

QProcessEnvironment environment(const QString &home);

// Where the app reads its library under that home.
QString libraryFile(const QString &home);

} // namespace TemporaryHome
