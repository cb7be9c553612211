#include "platform/system_url_opener.h"
#include "services/feedback_mail.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Sets environment variables for one test and restores them afterwards.
class Environment
{
public:
    void set(const char *name, const QByteArray &value)
    {
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                              : std::nullopt});
        qputenv(name, value);
    }
    ~Environment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    QList<QPair<const char *, std::optional<QByteArray>>> m_saved;
};

} // namespace

class TestFeedbackMail : public QObject
{
    Q_OBJECT

private slots:
    void encodeQueryParameters_data();
    void encodeQueryParameters();
    void linkEndsInTheEncodedSubject();
    void mailHandlerCheck_data();
    void mailHandlerCheck();
};

void TestFeedbackMail::encodeQueryParameters_data()
{
    using Parameters = QList<QPair<QString, QString>>;
    QTest::addColumn<Parameters>("parameters");
    QTest::addColumn<QString>("query");
    QTest::newRow("empty") << Parameters{} << "";
    QTest::newRow("reserved characters")
        << Parameters{{"subject", "a&b=c d"}} << "subject=a%26b%3Dc%20d";
    QTest::newRow("Chinese as UTF-8 bytes") << Parameters{{"subject", "反馈"}}
                                            << "subject=%E5%8F%8D%E9%A6%88";
    QTest::newRow("component set kept")
        << Parameters{{"k", "AZaz09-_.!~*'()"}} << "k=AZaz09-_.!~*'()";
    QTest::newRow("plus, slash, hash, percent")
        << Parameters{{"k", "+/#%?"}} << "k=%2B%2F%23%25%3F";
    QTest::newRow("order kept, keys encoded")
        << Parameters{{"z key", "1"}, {"a", "2"}} << "z%20key=1&a=2";
}

void TestFeedbackMail::encodeQueryParameters()
{
    using Parameters = QList<QPair<QString, QString>>;
    QFETCH(Parameters, parameters);
    QFETCH(QString, query);
    QCOMPARE(FeedbackMail::encodeQueryParameters(parameters), query);
}

void TestFeedbackMail::linkEndsInTheEncodedSubject()
{
    const QUrl link = FeedbackMail::link(QStringLiteral("team@example.org"));
    QVERIFY(link.isValid());
    QCOMPARE(link.scheme(), QStringLiteral("mailto"));
    QCOMPARE(link.toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:team@example.org?subject=Quipkeeper%20Feedback"));
    QVERIFY(FeedbackMail::address().contains(QLatin1Char('@')));
}

void TestFeedbackMail::mailHandlerCheck_data()
{
    QTest::addColumn<bool>("xdgOpen");
    QTest::addColumn<QString>("file");      // relative to the temporary home
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("desktopFile");  // whether mail.desktop is installed
    QTest::addColumn<bool>("canOpen");

    const QByteArray defaults = "[Default Applications]\nx-scheme-handler/mailto=mail.desktop\n";
    QTest::newRow("default application") << true << ".config/mimeapps.list" << defaults << true << true;
    QTest::newRow("no xdg-open") << false << ".config/mimeapps.list" << defaults << true << false;
    QTest::newRow("registered file missing") << true << ".config/mimeapps.list" << defaults << false << false;
    QTest::newRow("nothing registered") << true << ".config/mimeapps.list"
                                        << QByteArray("[Default Applications]\ntext/html=web.desktop\n")
                                        << true << false;
    QTest::newRow("added association")
        << true << ".local/share/applications/mimeapps.list"
        << QByteArray("[Added Associations]\nx-scheme-handler/mailto=other.desktop;mail.desktop;\n")
        << true << true;
    QTest::newRow("desktop database cache")
        << true << "system/applications/mimeinfo.cache"
        << QByteArray("[MIME Cache]\nx-scheme-handler/mailto=mail.desktop;\n") << true << true;
    QTest::newRow("other section ignored")
        << true << ".config/mimeapps.list"
        << QByteArray("[Removed Associations]\nx-scheme-handler/mailto=mail.desktop\n") << true << false;
}

void TestFeedbackMail::mailHandlerCheck()
{
    QFETCH(bool, xdgOpen);
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(bool, desktopFile);
    QFETCH(bool, canOpen);

    TempHome home;
    QTemporaryDir bin;
    Environment environment;
    environment.set("PATH", bin.path().toUtf8());
    environment.set("XDG_DATA_DIRS", (home.path() + "/system").toUtf8());
    environment.set("XDG_CONFIG_DIRS", (home.path() + "/etc-xdg").toUtf8());
    if (xdgOpen) {
        writeFile(bin.filePath("xdg-open"), "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    }
    writeFile(home.path() + "/" + file, text);
    if (desktopFile)
        writeFile(home.path() + "/system/applications/mail.desktop", "[Desktop Entry]\nType=Application\n");

    const QUrl link = FeedbackMail::link(QStringLiteral("team@example.org"));
    QCOMPARE(SystemUrlOpener::hasHandler(link), canOpen);
    SystemUrlOpener opener;
    QFuture<bool> answer = opener.canOpen(link);
    answer.waitForFinished();
    QCOMPARE(answer.result(), canOpen);
}

QTEST_GUILESS_MAIN(TestFeedbackMail)
#include "tst_feedback_mail.moc"
