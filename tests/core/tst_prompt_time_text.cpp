#include "models/prompt_time_text.h"

#include <QtTest>

#include <ctime>

// The card's time text in a zone far from UTC, so that a conversion would show.
class TestPromptTimeText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formatsStoredCalendarFields_data();
    void formatsStoredCalendarFields();
    void showsUpdateTimeElseCreationTime();
};

void TestPromptTimeText::initTestCase()
{
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

void TestPromptTimeText::formatsStoredCalendarFields_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("fullText");

    QTest::newRow("local") << "2024-03-07T09:05:33.123" << "2024-03-07 09:05" << "2024-03-07 09:05:33";
    QTest::newRow("utc, not converted") << "2024-01-05T08:03:09.000001Z" << "2024-01-05 08:03"
                                        << "2024-01-05 08:03:09";
    QTest::newRow("end of year") << "2023-12-31T23:59:59.999" << "2023-12-31 23:59"
                                 << "2023-12-31 23:59:59";
    QTest::newRow("year not padded") << "0005-02-03T04:05:06Z" << "5-02-03 04:05" << "5-02-03 04:05:06";
    QTest::newRow("year zero") << "0000-06-01T10:00:00Z" << "0-06-01 10:00" << "0-06-01 10:00:00";
    QTest::newRow("five-digit year") << "+010000-01-01T00:00:00Z" << "10000-01-01 00:00"
                                     << "10000-01-01 00:00:00";
    QTest::newRow("negative year") << "-000001-11-30T12:30:00Z" << "-1-11-30 12:30" << "-1-11-30 12:30:00";
}

void TestPromptTimeText::formatsStoredCalendarFields()
{
    QFETCH(QString, stored);
    QFETCH(QString, shortText);
    QFETCH(QString, fullText);
    const std::optional<Timestamp> time = Timestamp::parseIso(stored);
    QVERIFY(time);
    QCOMPARE(PromptTimeText::shortText(*time), shortText);
    QCOMPARE(PromptTimeText::fullText(*time), fullText);
}

void TestPromptTimeText::showsUpdateTimeElseCreationTime()
{
    const Timestamp created = *Timestamp::parseIso(u"2024-01-01T08:00:00");
    const Timestamp updated = *Timestamp::parseIso(u"2024-02-02T09:30:00");
    const Prompt neverEdited(QStringLiteral("id"), QStringLiteral("t"), QStringLiteral("c"), {},
                             created, std::nullopt, false);
    QCOMPARE(PromptTimeText::shortText(PromptTimeText::shownTime(neverEdited)), "2024-01-01 08:00");
    const Prompt edited = neverEdited.copyWith({.updatedAt = updated});
    QCOMPARE(PromptTimeText::shortText(PromptTimeText::shownTime(edited)), "2024-02-02 09:30");
}

QTEST_GUILESS_MAIN(TestPromptTimeText)

#include "tst_prompt_time_text.moc"
