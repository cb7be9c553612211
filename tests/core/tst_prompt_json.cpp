#include "models/prompt_json.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QtTest>

#include <ctime>

class TestPromptJson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheExamplePromptByteExact();
    void writesEmptyLibrary();
    void writesTheSameBytesToADevice();
    void escapesStrings_data();
    void escapesStrings();
    void readsEscapesBack_data();
    void readsEscapesBack();
    void readsWhiteSpaceAroundTheArray();
    void readsNumberTagsInDecimalForm_data();
    void readsNumberTagsInDecimalForm();
    void readsEscapedKeys();
    void keepsPromptsBeforeAnUnreadableElement();
    void handsPromptsToASinkAsItReads();
    void rejectsWhatIsNotALibrary_data();
    void rejectsWhatIsNotALibrary();
    void reportsSyntaxErrorPosition_data();
    void reportsSyntaxErrorPosition();
    void handlesHugeText();
    void readsTheSameInPieces_data();
    void readsTheSameInPieces();
    void handsOverThePromptsReadAfterEachPiece();
};

namespace {

Prompt withContent(const QString &content)
{
    return Prompt("id", "", content, {}, Timestamp(0, true), std::nullopt, false);
}

QByteArray contentJson(const QByteArray &escaped)
{
    return R"({"id":"id","title":"","content":")" + escaped
           + R"(","tags":[],"createdAt":"1970-01-01T00:00:00.000Z","updatedAt":null,"favorite":false})";
}

} // namespace

void TestPromptJson::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestPromptJson::writesTheExamplePromptByteExact()
{
    const auto local = [](int y, int mo, int d, int h, int mi, int s, int micros) {
        return Timestamp(
            QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch() * 1000 + micros, false);
    };
    const Prompt prompt("3f2b8c1e-9a4d-4b7e-8c21-5d6e7f809a1b", "Weekly report",
                        "Summarise these notes for {audience}:\n{notes}", {"writing", "work"},
                        local(2026, 3, 2, 9, 15, 27, 481203), local(2026, 3, 5, 17, 40, 2, 119000),
                        true);
    const QByteArray expected =
        R"([{"id":"3f2b8c1e-9a4d-4b7e-8c21-5d6e7f809a1b","title":"Weekly report",)"
        R"("content":"Summarise these notes for {audience}:\n{notes}","tags":["writing","work"],)"
        R"("createdAt":"2026-03-02T09:15:27.481203","updatedAt":"2026-03-05T17:40:02.119",)"
        R"("favorite":true}])";
    QCOMPARE(PromptJson::writeArray({prompt}), expected);
    QCOMPARE(PromptJson::write(prompt), expected.mid(1, expected.size() - 2));
}

void TestPromptJson::writesEmptyLibrary()
{
    QCOMPARE(PromptJson::writeArray({}), QByteArray("[]"));
    const PromptJson::ReadResult result = PromptJson::readArray("[]");
    QVERIFY(result.complete);
    QVERIFY(result.prompts.isEmpty());
    QVERIFY(result.error.isEmpty());
}

// A save writes a piece at a time: the file gets exactly the bytes of writeArray.
void TestPromptJson::writesTheSameBytesToADevice()
{
    QList<Prompt> prompts;
    for (int i = 0; i < 30; ++i)
        prompts.append(withContent(QStringLiteral("prompt %1 提示 ").arg(i).repeated(i)));
    for (const QList<Prompt> &library : {QList<Prompt>(), prompts}) {
        for (const qsizetype pieceSize : {1, 100, 256 * 1024}) {
            QBuffer device;
            QVERIFY(device.open(QIODevice::WriteOnly));
            QVERIFY(PromptJson::writeArray(device, library, pieceSize));
            QCOMPARE(device.data(), PromptJson::writeArray(library));
        }
    }
    QBuffer readOnly;
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
    QVERIFY(!PromptJson::writeArray(readOnly, prompts));
}

void TestPromptJson::escapesStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("plain") << "abc" << QByteArray("abc");
    QTest::newRow("quote and backslash") << R"(a"b\c)" << QByteArray(R"(a\"b\\c)");
    QTest::newRow("slash stays") << "a/b</c>" << QByteArray("a/b</c>");
    QTest::newRow("short escapes") << "\b\f\n\r\t" << QByteArray(R"(\b\f\n\r\t)");
    QTest::newRow("other controls, lower-case hex")
        << QString(QChar(0)) + "\x01\x1f\x0b" << QByteArray(R"(\u0000\u0001\u001f\u000b)");
    QTest::newRow("delete stays") << "\x7f" << QByteArray("\x7f");
    QTest::newRow("chinese as utf-8") << "提示词" << QByteArray("提示词");
    QTest::newRow("two-byte utf-8") << "é" << QByteArray("\xc3\xa9");
    QTest::newRow("line separator stays") << QString(QChar(0x2028)) << QByteArray("\xe2\x80\xa8");
    QTest::newRow("emoji pair as utf-8") << "😀" << QByteArray("\xf0\x9f\x98\x80");
    QTest::newRow("byte order mark at the start")
        << QString(QChar(0xfeff)) + "W" << QByteArray("\xef\xbb\xbfW");
    QTest::newRow("byte order mark alone") << QString(QChar(0xfeff)) << QByteArray("\xef\xbb\xbf");
    QTest::newRow("lone high surrogate")
        << QString(QChar(0xd83d)) + "x" << QByteArray(R"(\ud83dx)");
    QTest::newRow("lone low surrogate") << QString(QChar(0xdc00)) << QByteArray(R"(\udc00)");
    QTest::newRow("reversed pair")
        << QString(QChar(0xde00)) + QChar(0xd83d) << QByteArray(R"(\ude00\ud83d)");
    QTest::newRow("pair across the writer's chunk boundary")
        << QString(4095, 'a') + "😀" << QByteArray(4095, 'a') + "\xf0\x9f\x98\x80";
    QTest::newRow("high surrogate at the end")
        << "a" + QString(QChar(0xdbff)) << QByteArray(R"(a\udbff)");
}

void TestPromptJson::escapesStrings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, escaped);
    const QByteArray written = PromptJson::write(withContent(text));
    QCOMPARE(written, contentJson(escaped));
    QVERIFY(QString::fromUtf8(written).toUtf8() == written); // valid UTF-8
    const PromptJson::ReadResult back = PromptJson::readArray("[" + written + "]");
    QVERIFY2(back.complete, qPrintable(back.error));
    QCOMPARE(back.prompts.first().content(), text);

    // The title and the content share one block: each keeps its own text.
    const Prompt both("id", text, "c" + text, {}, Timestamp(0, true), std::nullopt, false);
    const PromptJson::ReadResult bothBack = PromptJson::readArray(PromptJson::writeArray({both}));
    QVERIFY2(bothBack.complete, qPrintable(bothBack.error));
    QCOMPARE(bothBack.prompts.first().title(), text);
    QCOMPARE(bothBack.prompts.first().content(), "c" + text);
    QCOMPARE(bothBack.prompts.first(), both);
}

// Escapes other writers use (upper-case hex, escaped slash, escaped pairs) read as they should.
void TestPromptJson::readsEscapesBack_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QString>("text");
    QTest::newRow("upper-case hex") << QByteArray(R"(\u001F\u00E9)") << QString("\x1f") + QChar(0xe9);
    QTest::newRow("escaped slash") << QByteArray(R"(a\/b)") << QString("a/b");
    QTest::newRow("escaped pair") << QByteArray(R"(\ud83d\ude00)") << QString("😀");
    QTest::newRow("escaped lone surrogate") << QByteArray(R"(\ud800)") << QString(QChar(0xd800));
    QTest::newRow("escaped ascii") << QByteArray(R"(\u0041)") << QString("A");
    QTest::newRow("escaped byte order mark first") << QByteArray(R"(\ufeffA)") << QChar(0xfeff) + QString("A");
    QTest::newRow("escaped pair after a lone surrogate")
        << QByteArray(R"(\udbff\ud83d\ude00)") << QChar(0xdbff) + QString("😀");
    QTest::newRow("all short escapes") << QByteArray(R"(\"\\\/\b\f\n\r\t)") << QString("\"\\/\b\f\n\r\t");
}

void TestPromptJson::readsEscapesBack()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QString, text);
    const PromptJson::ReadResult back = PromptJson::readArray("[" + contentJson(escaped) + "]");
    QVERIFY2(back.complete, qPrintable(back.error));
    QCOMPARE(back.prompts.first().content(), text);
    // However it was spelt, the text is kept in the one form it has: the prompts are equal.
    QCOMPARE(back.prompts.first(), withContent(text));
}

void TestPromptJson::readsWhiteSpaceAroundTheArray()
{
    const PromptJson::ReadResult result =
        PromptJson::readArray(" \r\n\t[ {\"id\" : \"a\" } ,\n {\"id\":\"b\"} ]\n ");
    QVERIFY2(result.complete, qPrintable(result.error));
    QCOMPARE(result.prompts.size(), 2);
    QCOMPARE(result.prompts[1].id(), QString("b"));
}

// Numbers in a tag list become their decimal text: integer literals as integers,
// other numbers as doubles (shortest form, ".0" for whole values, exponents outside 1e-6..1e21).
void TestPromptJson::readsNumberTagsInDecimalForm_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("text");
    const char *cases[][2] = {
        {"1", "1"}, {"-3", "-3"}, {"0", "0"}, {"-0", "0"}, {"1.5", "1.5"}, {"2.0", "2.0"},
        {"1e2", "100.0"}, {"1E+2", "100.0"}, {"-0.0", "-0.0"}, {"0.1", "0.1"},
        {"0.000001", "0.000001"}, {"1.5e-7", "1.5e-7"}, {"1e21", "1e+21"},
        {"123456789012345678901", "123456789012345680000.0"},
        {"9223372036854775807", "9223372036854775807"},
        {"12345678901234567890", "12345678901234567000.0"}, {"3.141592653589793", "3.141592653589793"},
        {"1e999", "Infinity"}, {"-1e999", "-Infinity"}, {"1e-999", "0.0"},
    };
    for (const auto &[number, text] : cases)
        QTest::newRow(number) << QByteArray(number) << QString(text);
}

void TestPromptJson::readsNumberTagsInDecimalForm()
{
    QFETCH(QByteArray, number);
    QFETCH(QString, text);
    const PromptJson::ReadResult result =
        PromptJson::readArray(R"([{"id":"a","tags":[)" + number + "]}]");
    QVERIFY2(result.complete, qPrintable(result.error));
    QCOMPARE(result.prompts.first().tags(), QStringList{text});
}

void TestPromptJson::readsEscapedKeys()
{
    const PromptJson::ReadResult result =
        PromptJson::readArray(R"([{"\u0069d":"a","t\u0069tle":"T","favorite":true}])");
    QVERIFY2(result.complete, qPrintable(result.error));
    QCOMPARE(result.prompts.first().id(), QString("a"));
    QCOMPARE(result.prompts.first().title(), QString("T"));
    QVERIFY(result.prompts.first().favorite());
}

void TestPromptJson::keepsPromptsBeforeAnUnreadableElement()
{
    const PromptJson::ReadResult result = PromptJson::readArray(
        R"([{"id":"a","title":"one"},{"id":"b"},{"title":"no id"},{"id":"d"}])");
    QVERIFY(!result.complete);
    QCOMPARE(result.prompts.size(), 2);
    QCOMPARE(result.prompts[0].title(), QString("one"));
    QCOMPARE(result.prompts[1].id(), QString("b"));
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.errorLine, 0);
}

void TestPromptJson::handsPromptsToASinkAsItReads()
{
    QList<Prompt> handedOver;
    const auto sink = [&handedOver](Prompt &&prompt) { handedOver.append(std::move(prompt)); };

    // Written out once, so that the times the reader fills in for missing fields are fixed.
    const QByteArray library = PromptJson::writeArray(
        PromptJson::readArray(R"([{"id":"a","title":"one"}, {"id":"b","tags":["x",2]}])").prompts);
    const PromptJson::ReadResult whole = PromptJson::readArray(library, sink);
    QVERIFY(whole.complete);
    QVERIFY(whole.prompts.isEmpty()); // the sink has them
    QCOMPARE(handedOver, PromptJson::readArray(library).prompts);

    // A syntax error after the first element: the sink saw it, the result says it is void.
    handedOver.clear();
    const PromptJson::ReadResult broken =
        PromptJson::readArray("[{\"id\":\"a\"},\n {\"id\": }]", sink);
    QVERIFY(!broken.complete);
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(broken.errorLine, 2);
    QCOMPARE(broken.errorColumn, 9);
}

void TestPromptJson::rejectsWhatIsNotALibrary_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("promptsKept");
    QTest::newRow("an object") << QByteArray(R"({"id":"a"})") << 0;
    QTest::newRow("a string") << QByteArray(R"("[]")") << 0;
    QTest::newRow("null") << QByteArray(" null ") << 0;
    QTest::newRow("element a string, later elements fine") << QByteArray(R"([{"id":"a"},"b",{"id":"c"}])") << 1;
    QTest::newRow("element a number") << QByteArray(R"([{"id":"a"},1])") << 1;
    QTest::newRow("element an array") << QByteArray(R"([[{"id":"a"}]])") << 0;
    QTest::newRow("element null") << QByteArray(R"([{"id":"a"},{"id":"b"},null])") << 2;
}

void TestPromptJson::rejectsWhatIsNotALibrary()
{
    QFETCH(QByteArray, json);
    QFETCH(int, promptsKept);
    const PromptJson::ReadResult result = PromptJson::readArray(json);
    QVERIFY(!result.complete);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(result.prompts.size(), promptsKept);
    QCOMPARE(result.errorLine, 0);
}

void TestPromptJson::reportsSyntaxErrorPosition_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("empty") << QByteArray("") << 1 << 1;
    QTest::newRow("missing bracket") << QByteArray(R"([{"id":"a"})") << 1 << 12;
    QTest::newRow("trailing comma") << QByteArray("[\n  {\"id\":\"a\"},\n]") << 3 << 1;
    QTest::newRow("bad token on line 2") << QByteArray("[\n  {\"id\":tru}]") << 2 << 9;
    QTest::newRow("after non-ascii") << QByteArray("[{\"id\":\"提示\"} x]") << 1 << 14;
    QTest::newRow("garbage after the array") << QByteArray("[] []") << 1 << 4;
    QTest::newRow("invalid utf-8") << QByteArray("[{\"id\":\"a\xff\"}]") << 1 << 10;
    QTest::newRow("truncated utf-8") << QByteArray("[{\"id\":\"\xe6\x8f\"}]") << 1 << 9;
    QTest::newRow("utf-8 encoded surrogate") << QByteArray("[{\"id\":\"\xed\xa0\x80\"}]") << 1 << 9;
    QTest::newRow("short unicode escape") << QByteArray(R"([{"id":"\u12"}])") << 1 << 9;
    QTest::newRow("unterminated string") << QByteArray(R"([{"id":"a)") << 1 << 10;
    QTest::newRow("raw control character") << QByteArray("[{\"id\":\"a\nb\"}]") << 1 << 10;
    QTest::newRow("bad escape") << QByteArray(R"([{"id":"\x"}])") << 1 << 9;
    QTest::newRow("leading zero") << QByteArray(R"([{"id":"a","n":01}])") << 1 << 17;
    QTest::newRow("single quotes") << QByteArray(R"([{'id':'a'}])") << 1 << 3;
    QTest::newRow("error after unreadable element")
        << QByteArray("[{\"title\":\"no id\"},\n{\"id\":\"b\"},]") << 2 << 12;
    QTest::newRow("too deep") << QByteArray(100000, '[') << 1 << 514;
}

void TestPromptJson::reportsSyntaxErrorPosition()
{
    QFETCH(QByteArray, json);
    const PromptJson::ReadResult result = PromptJson::readArray(json);
    QVERIFY(!result.complete);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.prompts.isEmpty());
    QFETCH(int, line);
    QFETCH(int, column);
    QCOMPARE(result.errorLine, line);
    QCOMPARE(result.errorColumn, column);
}

void TestPromptJson::handlesHugeText()
{
    // A 100 MB paste worth of text, mostly multi-byte, survives write and read unchanged.
    QString huge;
    huge.reserve(40 * 1024 * 1024);
    const QString piece = QString::fromUtf8("提示词 prompt \"q\"\n\t") + QChar(0xd800);
    while (huge.size() < 35 * 1024 * 1024)
        huge += piece;
    const QList<Prompt> prompts = {withContent(huge), withContent("after")};
    const QByteArray written = PromptJson::writeArray(prompts);
    QVERIFY(written.size() > 64 * 1000 * 1000);
    const PromptJson::ReadResult back = PromptJson::readArray(written);
    QVERIFY2(back.complete, qPrintable(back.error));
    QCOMPARE(back.prompts.size(), 2);
    QVERIFY(back.prompts[0].content() == huge);
    QCOMPARE(back.prompts[1].content(), QString("after"));
}

void TestPromptJson::readsTheSameInPieces_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray library = PromptJson::writeArray(
        {withContent(QString("写作 \"q\"\n") + QChar(0xd800)), withContent("second"), withContent("")});
    QTest::newRow("library") << library;
    QTest::newRow("byte order mark and white space") << "\xef\xbb\xbf \n\t" + library + " \r\n";
    QTest::newRow("pretty printed")
        << QByteArray("[\n  {\n    \"id\" : \"a\",\n    \"tags\" : [ 1.50, -0, true, [1, {}] ]\n  } ,\n  {\"id\":\"b\"}\n]\n");
    QTest::newRow("a number alone") << QByteArray("  123456789 ");
    QTest::newRow("unreadable element, then a syntax error")
        << library.chopped(1) + ",{\"title\":1},\n{\"id\":\"x\"} ]]";
    QTest::newRow("syntax error on line 3") << QByteArray("[\n{\"id\":\"a\"},\n{\"id\":\"b\",}]");
    QTest::newRow("truncated in a character") << library.left(library.indexOf("\xe5") + 1);
    QTest::newRow("truncated in an escape") << library.left(library.indexOf("\\u") + 3);
    QTest::newRow("text after the array") << library + " x";
    QTest::newRow("too deep") << QByteArray(2000, '[');
}

// Reading from a device a few bytes at a time gives exactly what reading all bytes gives:
// the same prompts, completeness, error and error position.
void TestPromptJson::readsTheSameInPieces()
{
    QFETCH(QByteArray, json);
    const PromptJson::ReadResult whole = PromptJson::readArray(json);
    for (const qsizetype pieceSize : {1, 2, 3, 7, 64, 4096}) {
        QBuffer device(&json);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const PromptJson::ReadResult pieces = PromptJson::readArray(device, pieceSize);
        QCOMPARE(pieces.complete, whole.complete);
        QCOMPARE(pieces.error, whole.error);
        QCOMPARE(pieces.errorLine, whole.errorLine);
        QCOMPARE(pieces.errorColumn, whole.errorColumn);
        QCOMPARE(pieces.prompts.size(), whole.prompts.size());
        for (qsizetype i = 0; i < whole.prompts.size(); ++i) {
            // Missing times are filled in with the time of reading: compare the rest.
            QCOMPARE(pieces.prompts[i].copyWith({.createdAt = Timestamp()}),
                     whole.prompts[i].copyWith({.createdAt = Timestamp()}));
        }
    }
}

// What a caller shows while a large library is read: after each piece, the prompts read so
// far, the file's first prompts first.
void TestPromptJson::handsOverThePromptsReadAfterEachPiece()
{
    QList<Prompt> prompts;
    for (int i = 0; i < 40; ++i)
        prompts.append(withContent(QStringLiteral("prompt %1 提示").arg(i)));
    QByteArray json = PromptJson::writeArray(prompts);
    QList<qsizetype> sizes;
    const auto afterPiece = [&](const PromptList &readSoFar) {
        QCOMPARE_GT(readSoFar.size(), sizes.isEmpty() ? 0 : sizes.last());
        QCOMPARE(readSoFar, prompts.first(readSoFar.size()));
        sizes.append(readSoFar.size());
    };
    QBuffer device(&json);
    QVERIFY(device.open(QIODevice::ReadOnly));
    const PromptJson::ReadResult result = PromptJson::readArray(device, 500, afterPiece);
    QVERIFY(result.complete);
    QCOMPARE(result.prompts, prompts);
    QVERIFY2(sizes.size() > 5, "one call for each piece that added prompts");
    QCOMPARE(sizes.last(), prompts.size()); // the last piece too

    // A syntax error at the end voids what was handed over.
    QByteArray broken = json.chopped(1) + ",}]";
    QBuffer brokenDevice(&broken);
    QVERIFY(brokenDevice.open(QIODevice::ReadOnly));
    sizes.clear();
    const PromptJson::ReadResult voided = PromptJson::readArray(brokenDevice, 500, afterPiece);
    QVERIFY(!voided.complete);
    QVERIFY(voided.prompts.isEmpty());
    QVERIFY(!sizes.isEmpty());
}

QTEST_GUILESS_MAIN(TestPromptJson)
#include "tst_prompt_json.moc"
