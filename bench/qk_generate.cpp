// qk-generate <count> <file>: writes a realistic library of <count> prompts as a library file.
#include "library_generator.h"
#include "models/prompt_json.h"
#include "store/library_file.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    bool ok = false;
    const int count = args.size() == 3 ? args.at(1).toInt(&ok) : 0;
    if (!ok || count < 0) {
        err << "usage: qk-generate <count> <file>\n";
        return 2;
    }
    QString error;
    const QByteArray bytes = PromptJson::writeArray(LibraryGenerator::generate(count));
    if (!LibraryFile::writeAtomically(args.at(2), bytes, &error)) {
        err << error << "\n";
        return 1;
    }
    return 0;
}
