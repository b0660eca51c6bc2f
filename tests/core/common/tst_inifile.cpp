/*
 * Checks IniFile both in memory, through FromBytes, the getters and setters and ToBytes, and on
 * disk, through static calls that take a path. Parsing and writing must leave every byte alone
 * that a change does not concern: line ends, blanks, comments and the spelling of names. A file is
 * GBK or, when it starts with the FF FE mark, UTF-16, and it keeps its encoding unless a value
 * cannot be held in GBK. Expected results are therefore compared as whole files, not only as
 * values.
 */
#include "common/inifile.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the expected bytes by hand, mark first and then each unit with its low byte leading, so
// the result does not depend on the machine's byte order. For example 中, U+4E2D, becomes 2D 4E.
QByteArray utf16le(const QString& s)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

// A settings file as the Windows build leaves it: GBK text, CRLF lines.
// 宋体 = CB CE CC E5, 中文测试 = D6 D0 CE C4 B2 E2 CA D4, 如何使用 = C8 E7 BA CE CA B9 D3 C3.
const QByteArray windowsFile = QByteArray("[InterFace]\r\n"
                                          "ChiFontName=\xCB\xCE\xCC\xE5\r\n"
                                          "TextColor=16777215\r\n"
                                          "[ItemInfo]\r\n"
                                          "FileName=Data\\\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\\"
                                          "\xC8\xE7\xBA\xCE\xCA\xB9\xD3\xC3.txt\r\n"
                                          "EntryIndex=8\r\n");

} // namespace

class TstIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void write_data();
    void write();
    void refusedWrites_data();
    void refusedWrites();
    void parseInt_data();
    void parseInt();
    void windowsFileReadAndUpdated();
    void utf16FileStaysUtf16();
    void valueGbkCannotHoldSwitchesToUtf16();
    void missingFileGivesDefaultsAndFirstWriteCreatesIt();
    void writeIntoMissingFolderFails();
    void folderInTheFilesPlace();
    void oddLengthUtf16_data();
    void oddLengthUtf16();
    void lookupsAfterManyInserts();
};

void TstIniFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<default>" when the default comes back

    QTest::newRow("plain") << QByteArray("[A]\nk=v\n") << u"A"_s << u"k"_s << u"v"_s;
    QTest::newRow("crlf") << QByteArray("[A]\r\nk=v\r\n") << u"A"_s << u"k"_s << u"v"_s;
    // Section and key are both found without regard to case.
    QTest::newRow("case of names")
        << QByteArray("[InterFace]\nTextColor=5\n") << u"INTERFACE"_s << u"textcolor"_s << u"5"_s;
    // Blanks are dropped around the section name, the key and the value, while the one inside "v
    // w" stays.
    QTest::newRow("blanks around names and value")
        << QByteArray("  [ A ]  \n  k  =  v w  \n") << u"A"_s << u"k"_s << u"v w"_s;
    QTest::newRow("first equals sign splits")
        << QByteArray("[A]\nk=a=b\n") << u"A"_s << u"k"_s << u"a=b"_s;
    // A key that is present with nothing after the equals sign gives an empty string, not the
    // default.
    QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << u"A"_s << u"k"_s << QString();
    QTest::newRow("key of another section")
        << QByteArray("[A]\nx=1\n[B]\nk=2\n") << u"A"_s << u"k"_s << u"<default>"_s;
    // A line above the first section header belongs to no section, so asking for it under A finds
    // nothing.
    QTest::newRow("key before any section")
        << QByteArray("k=1\n[A]\n") << u"A"_s << u"k"_s << u"<default>"_s;
    QTest::newRow("missing section")
        << QByteArray("[A]\nk=1\n") << u"B"_s << u"k"_s << u"<default>"_s;
    // The first of the repeated keys wins.
    QTest::newRow("first of repeated keys")
        << QByteArray("[A]\nk=1\nk=2\n") << u"A"_s << u"k"_s << u"1"_s;
    QTest::newRow("comment line") << QByteArray("[A]\n;k=1\n") << u"A"_s << u"k"_s
                                  << u"<default>"_s;
    QTest::newRow("last line without end")
        << QByteArray("[A]\r\nk=v") << u"A"_s << u"k"_s << u"v"_s;
    QTest::newRow("gbk value") << QByteArray("[A]\nf=\xCB\xCE\xCC\xE5\n") << u"A"_s << u"f"_s
                               << u"宋体"_s;
    QTest::newRow("gbk names") << QByteArray("[\xD6\xD0\xCE\xC4]\n\xCB\xCE=1\n") << u"中文"_s
                               << u"宋"_s << u"1"_s;
    QByteArray ascii;
    // Stops before 0x7F and leaves that byte to the row below: where char is signed, 0x7F is its
    // largest value and a loop up to and including it would not end. LF and CR are left out
    // because they would end the line.
    for (char c = 0x01; c < 0x7F; ++c)
        if (c != '\n' && c != '\r') ascii += c;
    // The value begins with 0x01 and ends with 0x7F, neither of them a blank, so trimming takes
    // nothing and the tab and space inside must survive.
    QTest::newRow("every ascii byte") << QByteArray("[A]\nk=\x01" + ascii + "\x7F\n") << u"A"_s
                                      << u"k"_s << QString::fromLatin1("\x01" + ascii + "\x7F");
    // The literal is split before the b, which is a hex digit and would otherwise extend the \xCE
    // escape.
    QTest::newRow("ascii and gbk") << QByteArray("[A]\nk=a\xCB\xCE"
                                                 "b\n")
                                   << u"A"_s << u"k"_s << u"a宋b"_s;
    QTest::newRow("utf-16") << utf16le(u"[A]\r\nf=宋体\r\n"_s) << u"a"_s << u"F"_s << u"宋体"_s;
    QTest::newRow("empty file") << QByteArray() << u"A"_s << u"k"_s << u"<default>"_s;
}

void TstIniFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const IniFile ini = IniFile::FromBytes(file);
    QCOMPARE(ini.GetString(section, key, u"<default>"_s), expected);
    // Parsing alone changes nothing: the bytes come back as they were, even for rows with odd
    // blanks or no final line end.
    QCOMPARE(ini.ToBytes(), file);
}

void TstIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // With no line to copy the style from, CRLF is used.
    QTest::newRow("new file") << QByteArray() << u"A"_s << u"k"_s << u"1"_s
                              << QByteArray("[A]\r\nk=1\r\n");
    // The lookup ignores case, but only the value is replaced: [a] and Key stay as the file spells
    // them.
    QTest::newRow("replace in place, keep the key's own spelling")
        << QByteArray("[a]\r\nKey=old\r\nz=2\r\n") << u"A"_s << u"KEY"_s << u"new"_s
        << QByteArray("[a]\r\nKey=new\r\nz=2\r\n");
    // The line is kept up to and including the equals sign and all after it is replaced, so the
    // blank that followed the sign goes: "k = old" becomes "k =v".
    QTest::newRow("replace keeps blanks before the equals sign")
        << QByteArray("[A]\nk = old\n") << u"A"_s << u"k"_s << u"v"_s << QByteArray("[A]\nk =v\n");
    // The new line goes after the last line of A that has content, so the blank line still
    // separates the two sections.
    QTest::newRow("add to the end of its section, before blank lines")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << u"A"_s << u"k"_s << u"v"_s
        << QByteArray("[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n");
    QTest::newRow("add to the last section") << QByteArray("[A]\r\nx=1\r\n") << u"a"_s << u"k"_s
                                             << u"v"_s << QByteArray("[A]\r\nx=1\r\nk=v\r\n");
    QTest::newRow("add a section at the end")
        << QByteArray("[A]\r\nx=1\r\n") << u"B"_s << u"k"_s << u"v"_s
        << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
    // Without the added line end the new key would run on in the same line, as "x=1k=v".
    QTest::newRow("last line without end gets one")
        << QByteArray("[A]\r\nx=1") << u"A"_s << u"k"_s << u"v"_s
        << QByteArray("[A]\r\nx=1\r\nk=v\r\n");
    // Added lines take the line end that the file already uses.
    QTest::newRow("lf file stays lf") << QByteArray("[A]\nx=1\n") << u"B"_s << u"k"_s << u"v"_s
                                      << QByteArray("[A]\nx=1\n[B]\nk=v\n");
    QTest::newRow("empty section") << QByteArray("[A]\r\n[B]\r\n") << u"A"_s << u"k"_s << u"v"_s
                                   << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
    // Setting an empty value keeps the key; it does not remove the line.
    QTest::newRow("empty value") << QByteArray("[A]\r\nk=v\r\n") << u"A"_s << u"k"_s << QString()
                                 << QByteArray("[A]\r\nk=\r\n");
    QTest::newRow("value written in gbk") << QByteArray("[A]\r\n") << u"A"_s << u"f"_s << u"宋体"_s
                                          << QByteArray("[A]\r\nf=\xCB\xCE\xCC\xE5\r\n");
    QTest::newRow("value written in utf-16") << utf16le(u"[A]\r\nf=x\r\n"_s) << u"A"_s << u"f"_s
                                             << u"宋体"_s << utf16le(u"[A]\r\nf=宋体\r\n"_s);
    QTest::newRow("utf-16 new section") << utf16le(u"[A]\r\n"_s) << u"中"_s << u"k"_s << u"1"_s
                                        << utf16le(u"[A]\r\n[中]\r\nk=1\r\n"_s);
    // The key is added to the first [A] although the second one already holds it. The read in
    // write() then finds 2, because the first section is also the one searched first.
    QTest::newRow("only the first of repeated sections")
        << QByteArray("[A]\nx=1\n[B]\n[A]\nk=1\n") << u"A"_s << u"k"_s << u"2"_s
        << QByteArray("[A]\nx=1\nk=2\n[B]\n[A]\nk=1\n");
}

void TstIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    IniFile ini = IniFile::FromBytes(before);
    QVERIFY(ini.SetValue(section, key, value));
    QCOMPARE(ini.ToBytes(), after);
    // Reads from the same object, so a line just added or replaced must be found without parsing
    // again.
    QCOMPARE(ini.GetString(section, key, u"<default>"_s), value);
}

void TstIniFile::refusedWrites_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Written as it stands, this value would read back as a section [B] with an EntryIndex of its
    // own.
    QTest::newRow("LF in value") << u"A"_s << u"k"_s << u"x\n[B]\nEntryIndex=3"_s;
    QTest::newRow("CR in value") << u"A"_s << u"k"_s << u"x\ry=1"_s;
    QTest::newRow("NUL in value") << u"A"_s << u"k"_s << QString(u"x\0y"_s);
    QTest::newRow("line break in key") << u"A"_s << u"k\nz"_s << u"1"_s;
    // Lines are split at the first equals sign, so this would come back as key k with the value
    // "z=1".
    QTest::newRow("equals sign in key") << u"A"_s << u"k=z"_s << u"1"_s;
    // A line starting with a bracket would be taken for a section header.
    QTest::newRow("key that opens a section") << u"A"_s << u"[B]"_s << u"1"_s;
    QTest::newRow("empty key") << u"A"_s << QString() << u"1"_s;
    QTest::newRow("bracket in section") << u"A]x"_s << u"k"_s << u"1"_s;
    QTest::newRow("line break in section") << u"A\r\n"_s << u"k"_s << u"1"_s;
}

void TstIniFile::refusedWrites()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.ini"_s);
    QVERIFY(WriteFileBytes(path, windowsFile));
    QVERIFY(!IniFile::WriteString(path, section, key, value));
    // A refused write leaves the file as it was, byte for byte.
    QCOMPARE(ReadFileBytes(path), windowsFile);
}

void TstIniFile::parseInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << u"123"_s << 123;
    QTest::newRow("negative") << u"-45"_s << -45;
    QTest::newRow("plus") << u"+7"_s << 7;
    // Reading stops at the first character that is not a digit and keeps the number so far.
    QTest::newRow("trailing text") << u"12abc"_s << 12;
    QTest::newRow("no number") << u"abc"_s << 0;
    QTest::newRow("sign only") << u"-"_s << 0;
    // The same rule applies: the 0 is read and the x ends the number.
    QTest::newRow("hex is its leading zero") << u"0x10"_s << 0;
    QTest::newRow("colour") << u"12946778"_s << 12946778;
    QTest::newRow("int max") << u"2147483647"_s << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign is
    // applied only after the literal has been read.
    QTest::newRow("int min") << u"-2147483648"_s << int(-2147483647 - 1);
    // Too many digits give the largest int instead of wrapping round.
    QTest::newRow("too large is clamped") << u"99999999999999999999"_s << 2147483647;
}

void TstIniFile::parseInt()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(IniFile::ParseInt(text), expected);
    const IniFile ini = IniFile::FromBytes("[A]\nk=" + text.toLatin1() + "\n");
    // The default is for a missing key only. "abc" is present but holds no number, so the result
    // is 0 and not -99.
    QCOMPARE(ini.GetInt(u"A", u"k", -99), expected);
}

void TstIniFile::windowsFileReadAndUpdated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(WriteFileBytes(path, windowsFile));

    // The names are given in lower case here, while the file writes them in mixed case.
    QCOMPARE(IniFile::ReadString(path, u"interface", u"chifontname", {}), u"宋体"_s);
    QCOMPARE(IniFile::ReadString(path, u"ItemInfo", u"FileName", {}),
             u"Data\\中文测试\\如何使用.txt"_s);
    QCOMPARE(IniFile::ReadInt(path, u"ItemInfo", u"EntryIndex", -1), 8);
    QCOMPARE(IniFile::ReadInt(path, u"ItemInfo", u"Missing", -1), -1);

    // The path calls work on the file itself, so each of these three writes must build on what the
    // one before has saved.
    QVERIFY(IniFile::WriteInt(path, u"ItemInfo", u"EntryIndex", 3));
    QVERIFY(IniFile::WriteString(path, u"InterFace", u"ChiFontName", u"黑体"_s));
    QVERIFY(IniFile::WriteInt(path, u"MainWnd", u"left", -20));
    // 黑体 is BA DA CC E5 in GBK. The other lines keep their bytes and places, and the new section
    // comes last.
    QCOMPARE(ReadFileBytes(path), QByteArray("[InterFace]\r\n"
                                             "ChiFontName=\xBA\xDA\xCC\xE5\r\n"
                                             "TextColor=16777215\r\n"
                                             "[ItemInfo]\r\n"
                                             "FileName=Data\\\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\\"
                                             "\xC8\xE7\xBA\xCE\xCA\xB9\xD3\xC3.txt\r\n"
                                             "EntryIndex=3\r\n"
                                             "[MainWnd]\r\n"
                                             "left=-20\r\n"));
}

void TstIniFile::utf16FileStaysUtf16()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Config.ini"_s);
    QVERIFY(WriteFileBytes(path, utf16le(u"[Users]\r\nLastUserName=张三\r\n"_s)));
    QCOMPARE(IniFile::ReadString(path, u"Users", u"LastUserName", {}), u"张三"_s);
    // Once 张三 is gone, nothing in the file needs UTF-16 any more, yet the encoding stays.
    QVERIFY(IniFile::WriteString(path, u"Users", u"LastUserName", u"Tom"_s));
    QVERIFY(IniFile::WriteInt(path, u"ZigenWnd", u"Left", 10));
    QCOMPARE(ReadFileBytes(path),
             utf16le(u"[Users]\r\nLastUserName=Tom\r\n[ZigenWnd]\r\nLeft=10\r\n"_s));
}

void TstIniFile::valueGbkCannotHoldSwitchesToUtf16()
{
    IniFile ini = IniFile::FromBytes(windowsFile);
    // GBK has no code for the emoji, so the file has to change its encoding to hold this value.
    const QString path = u"D:\\图片\\😀.png"_s;
    QVERIFY(ini.SetValue(u"InterFace", u"PictureFilePath", path));
    QVERIFY(ini.IsUtf16());
    // Parsing the new bytes again shows that the older GBK text was converted too; one file cannot
    // mix the two encodings.
    const IniFile back = IniFile::FromBytes(ini.ToBytes());
    QCOMPARE(back.GetString(u"InterFace", u"PictureFilePath", {}), path);
    QCOMPARE(back.GetString(u"InterFace", u"ChiFontName", {}), u"宋体"_s);
    QCOMPARE(back.GetString(u"ItemInfo", u"FileName", {}), u"Data\\中文测试\\如何使用.txt"_s);
    QVERIFY(back.ToBytes().startsWith("\xFF\xFE[\0I\0"));
}

void TstIniFile::missingFileGivesDefaultsAndFirstWriteCreatesIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new.tcfg"_s);
    QCOMPARE(IniFile::ReadInt(path, u"A", u"k", 42), 42);
    QCOMPARE(IniFile::ReadString(path, u"A", u"k", u"d"_s), u"d"_s);
    // Reading a missing file gives the default and must not create the file.
    QVERIFY(!QFile::exists(path));
    QVERIFY(IniFile::WriteString(path, u"A", u"k", u"v"_s));
    QCOMPARE(ReadFileBytes(path), QByteArray("[A]\r\nk=v\r\n"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"new.tcfg"_s});
}

void TstIniFile::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"no/such/folder/x.ini"_s);
    // The write does not make the missing folders, it reports failure.
    QVERIFY(!IniFile::WriteInt(path, u"A", u"k", 1));
    QVERIFY(!QFile::exists(path));
}

// Config.ini made a folder: read, it gives defaults; written, the reason
// says what it is, and that it was the reading that failed.
void TstIniFile::folderInTheFilesPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Config.ini"_s);
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(IniFile::ReadString(path, u"Users", u"LastUserName", u"none"_s), u"none"_s);
    WriteError error;
    QVERIFY(!IniFile::WriteString(path, u"Users", u"LastUserName", u"Tom"_s, &error));
    // A write first reads the file, so that its other lines can be kept; with a folder in its
    // place it ends there, before any saving step.
    QCOMPARE(error.step, WriteError::Read);
    QCOMPARE(error.path, path);
    QCOMPARE(error.Reason(), u"它是一个文件夹"_s);
    QVERIFY(QFileInfo(path).isDir());
}

void TstIniFile::oddLengthUtf16_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("aligned");
    const QByteArray lines = utf16le(u"[Users]\r\nLastUserName=张三\r\n"_s);
    // UTF-16 needs an even number of bytes. The second column is the same file without the odd one
    // at the end.
    QTest::newRow("stray byte after the last line end") << lines + '\x42' << lines;
    // The last line has no line end here, so the stray byte follows the value directly and must
    // not become part of it.
    QTest::newRow("stray byte inside the last line")
        << utf16le(u"[Users]\r\nLastUserName=张三"_s) + '\x00'
        << utf16le(u"[Users]\r\nLastUserName=张三"_s);
    // Nothing but the mark remains, which is a valid empty UTF-16 file.
    QTest::newRow("mark and a stray byte") << QByteArray("\xFF\xFE\x41") << utf16le(QString());
}

// A UTF-16 file of odd length: the stray byte goes, every value reads, and
// the next save writes the file aligned, so it stops growing.
void TstIniFile::oddLengthUtf16()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, aligned);
    const IniFile ini = IniFile::FromBytes(file);
    QVERIFY(ini.IsUtf16());
    // Dropping the byte counts as a change although no value was set, because the bytes in memory
    // no longer match the file.
    QVERIFY(ini.IsModified());
    QCOMPARE(ini.ToBytes(), aligned);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"Config.ini"_s);
    QVERIFY(WriteFileBytes(path, file));
    // Two bytes are the mark alone, so there is no name to read and the default comes back. The
    // rest of the test needs the [Users] section.
    if (aligned.size() == 2) {
        QCOMPARE(IniFile::ReadString(path, u"Users", u"LastUserName", u"-"_s), u"-"_s);
        return;
    }
    QCOMPARE(IniFile::ReadString(path, u"Users", u"LastUserName", {}), u"张三"_s);
    // Repeats the same two writes: the first round aligns the file and adds the section, and the
    // later ones must give exactly the same bytes again.
    for (int close = 0; close < 3; ++close) {
        QVERIFY(IniFile::WriteString(path, u"Users", u"LastUserName", u"张三"_s));
        QVERIFY(IniFile::WriteInt(path, u"ZigenWnd", u"Left", 10));
        QCOMPARE(ReadFileBytes(path),
                 utf16le(u"[Users]\r\nLastUserName=张三\r\n[ZigenWnd]\r\nLeft=10\r\n"_s));
    }
}

// The index follows lines added to the middle of the file.
void TstIniFile::lookupsAfterManyInserts()
{
    // The last section repeats the name of the first in lower case, with another value for x, so a
    // lookup that lands in the wrong one gives 9 instead of 1.
    IniFile ini = IniFile::FromBytes("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nx=9\r\n");
    for (int i = 0; i < 50; ++i) {
        // Each line added to A pushes down everything after it, and C, at the end of the file,
        // grows in turn. An index that kept old line numbers would soon point to the wrong lines.
        QVERIFY(ini.SetInt(u"A", u"k%1"_s.arg(i), i));
        QVERIFY(ini.SetInt(u"C", u"k%1"_s.arg(i), -i));
    }
    QVERIFY(ini.SetInt(u"B", u"Y", 3));
    for (int i = 0; i < 50; ++i) {
        // The default of -1 is outside the values 0 to 49, so a key that was not found cannot pass
        // for a right answer. The loop's other lookup uses 1 for the same reason, as its values
        // are 0 or below.
        QCOMPARE(ini.GetInt(u"a", u"K%1"_s.arg(i), -1), i);
        QCOMPARE(ini.GetInt(u"c", u"k%1"_s.arg(i), 1), -i);
    }
    QCOMPARE(ini.GetInt(u"A", u"x", -1), 1);
    const QByteArray bytes = ini.ToBytes();
    QVERIFY(bytes.startsWith("[A]\r\nx=1\r\nk0=0\r\nk1=1\r\n"));
    // The last key of A still stands before the blank line, y keeps its small letter though it was
    // set as Y, the second [a] is untouched, and C follows it because it was created last.
    QVERIFY(bytes.contains("k49=49\r\n\r\n[B]\r\ny=3\r\n[a]\r\nx=9\r\n[C]\r\nk0=0\r\nk1=-1\r\n"));
    // What is written is what a fresh parse of the bytes finds.
    const IniFile back = IniFile::FromBytes(bytes);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(back.GetInt(u"A", u"k%1"_s.arg(i), -1), i);
}

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
