#include "text_blocks.h"

#include <QtTest>

// The blocks of a very long card content: nothing lost, none too long, cut at natural places.
class TestTextBlocks : public QObject
{
    Q_OBJECT

private slots:
    void shortTextIsOneBlock();
    void linesAreCutAtALineBreak();
    void aParagraphIsCutAfterABlank();
    void aTextWithoutBreaksKeepsSurrogatePairs();
};

void TestTextBlocks::shortTextIsOneBlock()
{
    QCOMPARE(TextBlocks::split(QString(), 8), QStringList{QString()});
    QCOMPARE(TextBlocks::split(QStringLiteral("12345678"), 8), QStringList{"12345678"});
}

void TestTextBlocks::linesAreCutAtALineBreak()
{
    const QString text = QStringLiteral("aaaaa\n\nbbbbbb\ncc");
    const QStringList blocks = TextBlocks::split(text, 8);
    QCOMPARE(blocks, QStringList({"aaaaa\n", "bbbbbb", "cc"}));
    // Each cut line break becomes the start of the next block.
    QCOMPARE(blocks.join(QLatin1Char('\n')), text);
}

void TestTextBlocks::aParagraphIsCutAfterABlank()
{
    const QString text = QStringLiteral("one two three four five six");
    const QStringList blocks = TextBlocks::split(text, 10);
    QCOMPARE(blocks, QStringList({"one two ", "three ", "four five ", "six"}));
    QCOMPARE(blocks.join(QString()), text);
}

void TestTextBlocks::aTextWithoutBreaksKeepsSurrogatePairs()
{
    const QString text = QStringLiteral("abc😀😀😀😀");
    const QStringList blocks = TextBlocks::split(text, 4);
    QCOMPARE(blocks.join(QString()), text);
    for (const QString &block : blocks) {
        QVERIFY(block.size() <= 4);
        QVERIFY(!block.back().isHighSurrogate());
        QVERIFY(!block.front().isLowSurrogate());
    }
}

QTEST_GUILESS_MAIN(TestTextBlocks)

#include "tst_text_blocks.moc"
