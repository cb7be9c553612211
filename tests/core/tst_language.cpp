#include "l10n/language.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data();
    void resolve();
    void isSupported_data();
    void isSupported();
    void canonicalCodes();
    void lookupError();
};

void TestLanguage::resolve_data()
{
    QTest::addColumn<QVariant>("chosen"); // null: no choice
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("language");

    const QVariant none;
    QTest::newRow("French then Chinese") << none << QStringList{u"fr-FR"_s, u"zh-CN"_s} << u"zh"_s;
    QTest::newRow("French only") << none << QStringList{u"fr-FR"_s, u"fr"_s} << u"en"_s;
    QTest::newRow("Taiwan") << none << QStringList{u"zh-TW"_s} << u"zh"_s;
    QTest::newRow("traditional script") << none << QStringList{u"zh-Hant"_s} << u"zh"_s;
    QTest::newRow("first supported wins") << none << QStringList{u"en-GB"_s, u"zh"_s} << u"en"_s;
    QTest::newRow("Hebrew by old code") << none << QStringList{u"iw"_s} << u"en"_s;
    QTest::newRow("no system languages") << none << QStringList{} << u"en"_s;
    QTest::newRow("chosen zh over English system")
        << QVariant(u"zh"_s) << QStringList{u"en-US"_s} << u"zh"_s;
    QTest::newRow("chosen zh_TW") << QVariant(u"zh_TW"_s) << QStringList{u"en"_s} << u"zh"_s;
    QTest::newRow("chosen en over Chinese system")
        << QVariant(u"en"_s) << QStringList{u"zh-CN"_s} << u"en"_s;
    // The chosen locale alone counts: an unsupported choice does not fall back to the system.
    QTest::newRow("chosen French, Chinese system")
        << QVariant(u"fr"_s) << QStringList{u"zh-CN"_s} << u"en"_s;
    QTest::newRow("chosen empty language")
        << QVariant(u""_s) << QStringList{u"zh-CN"_s} << u"en"_s;
}

void TestLanguage::resolve()
{
    QFETCH(QVariant, chosen);
    QFETCH(QStringList, system);
    QFETCH(QString, language);
    const std::optional<QString> choice =
        chosen.isNull() ? std::nullopt : std::optional(chosen.toString());
    QCOMPARE(Language::resolve(choice, system), language);
}

void TestLanguage::isSupported_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("supported");
    QTest::newRow("en") << u"en"_s << true;
    QTest::newRow("en_US_POSIX") << u"en_US_POSIX"_s << true;
    QTest::newRow("zh") << u"zh"_s << true;
    QTest::newRow("zh_HK") << u"zh_HK"_s << true;
    QTest::newRow("zh-Hans-CN") << u"zh-Hans-CN"_s << true;
    QTest::newRow("iw") << u"iw"_s << false;
    QTest::newRow("he") << u"he"_s << false;
    QTest::newRow("fr") << u"fr"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestLanguage::isSupported()
{
    QFETCH(QString, locale);
    QFETCH(bool, supported);
    QCOMPARE(Language::isSupported(locale), supported);
}

void TestLanguage::canonicalCodes()
{
    QCOMPARE(Language::canonicalLanguageCode(u"iw"_s), u"he"_s);
    QCOMPARE(Language::canonicalLanguageCode(u"in"_s), u"id"_s);
    QCOMPARE(Language::canonicalLanguageCode(u"mo"_s), u"ro"_s);
    QCOMPARE(Language::canonicalLanguageCode(u"zh"_s), u"zh"_s);
    QCOMPARE(Language::canonicalLanguageCode(u"qq"_s), u"qq"_s);
    QCOMPARE(Language::canonicalCountryCode(u"BU"_s), u"MM"_s);
    QCOMPARE(Language::canonicalCountryCode(u"TW"_s), u"TW"_s);
    QCOMPARE(Language::languageOf(u"iw_IL"_s), u"he"_s);
}

void TestLanguage::lookupError()
{
    QCOMPARE(Language::lookupAppLocalizations(u"zh_TW"_s).language, u"zh"_s);
    const Language::Lookup lookup = Language::lookupAppLocalizations(u"iw"_s);
    QVERIFY(!lookup.ok());
    QVERIFY(lookup.error.startsWith(
        u"AppLocalizations.delegate failed to load unsupported locale \"iw\". "_s));
    QVERIFY(lookup.error.endsWith(u'.'));
}

QTEST_GUILESS_MAIN(TestLanguage)

#include "tst_language.moc"
