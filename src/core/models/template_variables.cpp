#include "template_variables.h"

#include <QRegularExpression>

QStringList extractVariables(const QString &content)
{
    // The character class is spelled out, so the match stays ASCII-only.
    static const QRegularExpression placeholder(QStringLiteral("\\{([a-zA-Z0-9_\\-]+)\\}"));
    QStringList names;
    for (auto it = placeholder.globalMatch(content); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QString fillVariables(const QString &content, const QList<std::pair<QString, QString>> &values)
{
    QString result = content;
    for (const auto &[name, value] : values)
        result.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return result;
}
