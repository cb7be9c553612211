#include "cli_format.h"

namespace {

QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

QString tagList(const Prompt &prompt)
{
    return oneLine(prompt.tags().join(QStringLiteral(", ")));
}

} // namespace

namespace CliFormat {

QString listLine(const Prompt &prompt)
{
    QString line = (prompt.favorite() ? QStringLiteral("* ") : QStringLiteral("  ")) + prompt.id()
                   + QStringLiteral("  ") + oneLine(prompt.title());
    if (!prompt.tags().isEmpty())
        line += QStringLiteral("  [") + tagList(prompt) + QLatin1Char(']');
    return line;
}

QString details(const Prompt &prompt)
{
    const QString updated =
        prompt.updatedAt() ? prompt.updatedAt()->toIsoString() : QStringLiteral("-");
    return QStringLiteral("id:        %1\n"
                          "title:     %2\n"
                          "tags:      %3\n"
                          "favorite:  %4\n"
                          "created:   %5\n"
                          "updated:   %6\n"
                          "\n")
               .arg(prompt.id(), oneLine(prompt.title()), tagList(prompt),
                    prompt.favorite() ? QStringLiteral("yes") : QStringLiteral("no"),
                    prompt.createdAt().toIsoString(), updated)
           + asLines(prompt.content());
}

QString asLines(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
        return text;
    return text + QLatin1Char('\n');
}

} // namespace CliFormat
