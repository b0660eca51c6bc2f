/*
 * Checks how zigen picks its chart and keeps its settings: the command-line argument becomes a
 * chart number, and chart and window position go through an ini file. The argument tests are pure
 * value checks, one of them a round trip from code type to argument text and back. The file tests
 * write exact bytes, call Load or Save, then compare the parsed values or the raw bytes left on
 * disk. Each file test has a temporary folder of its own, so they share no state and can run in
 * any order.
 */
#include "support/encodedtext.h"
#include "zigen/zigensettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A short write counts as failure too. Without the Text flag the bytes reach the disk
    // untouched, so CRLF stays as the test spelled it.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a comparison with expected bytes fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestZigenSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chartTypeArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // 0 and 1 name a chart; -1 means the argument names none.
        QTest::addColumn<int>("type");
        const QString prog = u"zigen"_s;
        // Not even the program name is there, so the parser must check the length before it looks
        // at the second entry.
        QTest::newRow("no arguments at all") << QStringList() << -1;
        QTest::newRow("no argument") << QStringList{prog} << -1;
        QTest::newRow("wubi 86") << QStringList{prog, u"0"_s} << 0;
        QTest::newRow("wubi 98") << QStringList{prog, u"1"_s} << 1;
        QTest::newRow("saved type") << QStringList{prog, u"-1"_s} << -1;
        QTest::newRow("other number") << QStringList{prog, u"7"_s} << -1;
        QTest::newRow("ten") << QStringList{prog, u"10"_s} << -1;
        // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and wrongly pick a chart.
        QTest::newRow("huge") << QStringList{prog, u"4294967297"_s} << -1;
        QTest::newRow("not a number") << QStringList{prog, u"abc"_s} << -1;
        QTest::newRow("empty") << QStringList{prog, QString()} << -1;
        QTest::newRow("sign only") << QStringList{prog, u"-"_s} << -1;
        QTest::newRow("leading blank") << QStringList{prog, u" 1"_s} << 1;
        QTest::newRow("plus sign") << QStringList{prog, u"+1"_s} << 1;
        QTest::newRow("leading zeros") << QStringList{prog, u"001"_s} << 1;
        // Digits count up to the first other character, so "1st" gives 1, while "abc" has none to
        // start with and gives -1.
        QTest::newRow("trailing text") << QStringList{prog, u"1st"_s} << 1;
        QTest::newRow("minus zero") << QStringList{prog, u"-0"_s} << 0;
        QTest::newRow("only the first counts") << QStringList{prog, u"x"_s, u"1"_s} << -1;
    }

    void chartTypeArgument()
    {
        QFETCH(QStringList, arguments);
        QTEST(ChartTypeArgument(arguments), "type");
    }

    // Keywell's code type reaches zigen as the chart to show; pinyin leaves
    // zigen on its own last chart.
    void chartFollowsTheCodeType()
    {
        const QString prog = u"zigen"_s;
        const QList<std::pair<CodeType, int>> cases{{CodeType::Wubi86, 0},
                                                    {CodeType::Wubi98, 1},
                                                    {CodeType::Pinyin, -1},
                                                    {CodeType(5), -1}};
        // CodeType(5) stands for a value outside the three named ones and must end like pinyin, at
        // -1.
        for (const auto& [type, chart] : cases)
            QCOMPARE(ChartTypeArgument({prog, ChartTypeArgumentFor(type)}), chart);
    }

    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const ZigenSettings s = ZigenSettings::Load(dir.filePath(u"Config.ini"_s));
        QCOMPARE(s.zigenType, 0);
        // An empty optional tells "no position saved" apart from a saved 0.
        QVERIFY(!s.left && !s.top);
    }

    // A file as the Windows build leaves it: GBK, CRLF, its own spelling of
    // names, the sign-in dialog's key beside Zigen's.
    void loadsWindowsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Config.ini"_s);
        // Section and key names differ in case from those Save writes, so lookup must ignore case;
        // -120 checks that positions keep their sign.
        QVERIFY(writeFile(path, GbkBytes(u"[users]\r\nLastUserName=张三\r\nzigentype=1\r\n"
                                         "[ZIGENWND]\r\nLEFT=-120\r\nTop=2000\r\n"_s)));
        const ZigenSettings s = ZigenSettings::Load(path);
        QCOMPARE(s.zigenType, 1);
        QCOMPARE(s.left, std::optional<int>(-120));
        QCOMPARE(s.top, std::optional<int>(2000));
    }

    void savesBesideOtherKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Config.ini"_s);
        const QByteArray before = GbkBytes(u"[Users]\r\nLastUserName=张三\r\nZigenType=0\r\n"_s);
        QVERIFY(writeFile(path, before));

        QVERIFY(ZigenSettings::Save(path, 1, QPoint(-50, 3000)));
        // ZigenType changes in place, the GBK name beside it keeps its bytes, and the absent
        // section is added at the end.
        QCOMPARE(readFile(path), GbkBytes(u"[Users]\r\nLastUserName=张三\r\nZigenType=1\r\n"
                                          "[ZigenWnd]\r\nLeft=-50\r\nTop=3000\r\n"_s));

        // Without a position the saved one stays.
        QVERIFY(ZigenSettings::Save(path, 0, std::nullopt));
        QCOMPARE(readFile(path), GbkBytes(u"[Users]\r\nLastUserName=张三\r\nZigenType=0\r\n"
                                          "[ZigenWnd]\r\nLeft=-50\r\nTop=3000\r\n"_s));
        const ZigenSettings s = ZigenSettings::Load(path);
        QCOMPARE(s.zigenType, 0);
        QCOMPARE(s.left, std::optional<int>(-50));
    }

    void firstSaveCreatesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Config.ini"_s);
        QVERIFY(ZigenSettings::Save(path, 1, QPoint(7, 8)));
        // Read back through Load, so the new file's encoding and layout are left open here.
        const ZigenSettings s = ZigenSettings::Load(path);
        QCOMPARE(s.zigenType, 1);
        QCOMPARE(s.left, std::optional<int>(7));
        QCOMPARE(s.top, std::optional<int>(8));
    }

    void utf16FileStaysUtf16()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Config.ini"_s);
        const QString text = u"[Users]\r\nLastUserName=김\r\n"_s;
        // FF FE is the little-endian UTF-16 byte order mark. The Hangul name has no GBK form, so
        // rewriting the file as GBK would lose it.
        QByteArray bytes("\xFF\xFE");
        // size() counts 16-bit units, hence two bytes for each.
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QVERIFY(writeFile(path, bytes));
        QVERIFY(ZigenSettings::Save(path, 1, QPoint(1, 2)));
        const QByteArray after = readFile(path);
        // The old content, mark included, must survive byte for byte, with new text only after it.
        QVERIFY(after.startsWith(bytes));
        const QString rest =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(after.constData() + bytes.size()),
                               (after.size() - bytes.size()) / 2);
        // [Users] is the last section, so its new key lands at the end of the old text, ahead of
        // the new section.
        QCOMPARE(rest, u"ZigenType=1\r\n[ZigenWnd]\r\nLeft=1\r\nTop=2\r\n"_s);
    }
};

QTEST_GUILESS_MAIN(TestZigenSettings)
#include "tst_zigensettings.moc"
