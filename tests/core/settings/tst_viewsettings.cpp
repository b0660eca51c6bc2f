/*
 * Checks how ViewSettings travels between memory and a user's ini-style settings file, through a
 * ProfileStore on a temporary directory. The tests write GBK-encoded bytes, point the store at
 * that file, load a ViewSettings and compare its members, or save it and compare the resulting
 * bytes or keys. Between them they pin down the defaults, the handling of hand-edited values,
 * which existing content survives a save, and the storing of class membership. The store and
 * directory are shared by the tests, so init has to give each one a missing file to start from.
 */
#include "common/inifile.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/viewsettings.h"
#include "support/encodedtext.h"
#include "support/filebytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every value of a fresh user's file, in the order a first save writes it.
const QString freshFile = u"[InterFace]\r\n"
                          "ShowCurrentLineBack=1\r\n"
                          "FocusCharTip=3\r\n"
                          "CurrentLineBack=12946778\r\n"
                          "TextColor=16777215\r\n"
                          "WrongTextColor=16777215\r\n"
                          "BackColor=10841658\r\n"
                          "BackgroundType=0\r\n"
                          "WrongBackColor=255\r\n"
                          "ViewFrameColor=12632256\r\n"
                          "FocusCharBack=16777088\r\n"
                          "CharExtra=0\r\n"
                          "RowExtra=10\r\n"
                          "ParaExtra=10\r\n"
                          "FontHeight=14\r\n"
                          "FontBold=0\r\n"
                          "Top=25\r\n"
                          "Bottom=25\r\n"
                          "Left=25\r\n"
                          "Right=25\r\n"
                          "BITMODE=0\r\n"
                          "Opacity=100\r\n"
                          "ChiFontName=宋体\r\n"
                          "EngFontName=宋体\r\n"
                          "PictureFilePath=/opt/keywell/BackPic.bmp\r\n"
                          "LineCount=5\r\n"
                          "RightCharGray=0\r\n"
                          "[TestExercise]\r\n"
                          "CodeType=0\r\n"
                          "AutoLoadLastFile=1\r\n"
                          "TestModeRandomPage=1\r\n"
                          "SoundTip=1\r\n"
                          "CurPage=0\r\n"
                          "CharOffset=0\r\n"
                          "SaveCaretPos=1\r\n"
                          "NumKbType=0\r\n"
                          "ShowZigenTip=1\r\n"
                          "CodeUpperCase=1\r\n"
                          "[ItemInfo]\r\n"
                          "FileName=Data\\中文测试\\如何使用.txt\r\n"
                          "EntryIndex=8\r\n"
                          "[BaseKey]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[NumKey]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[EngText]\r\nViewMode=1\r\n"
                          "[Zigen86]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[WbBase86]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[Zigen98]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[WbBase98]\r\nViewMode=0\r\nShowKB=1\r\n"
                          "[WbText]\r\nViewMode=1\r\n"
                          "[ChiTest]\r\nViewMode=2\r\n"
                          "[EngTest]\r\nViewMode=2\r\n"
                          "[WrongWordExercise]\r\nViewMode=1\r\n"_qs;

// Finds a category by its section name with a linear search. Test rows must use a key listed in
// StandardLessonCategories, because field uses the result directly as an array index.
int categoryIndex(const QString& key)
{
    for (int i = 0; i < CategoryCount; ++i)
        if (StandardLessonCategories()[i].key == key) return i;
    return -1;
}

// The value a test names: a member, or "ViewMode:<section>" / "ShowKB:<section>".
QString field(const ViewSettings& s, const QString& name)
{
    // mid(9) drops the nine characters of "ViewMode:", so "ViewMode:ChiTest" looks up "ChiTest".
    // The shorter prefix below has seven.
    if (name.startsWith(u"ViewMode:"))
        return QString::number(s.categories[categoryIndex(name.mid(9))].viewMode);
    if (name.startsWith(u"ShowKB:"))
        return QString::number(s.categories[categoryIndex(name.mid(7))].showKeyboard);
    // Numbers and flags are turned into text so that one QString column can hold the expected
    // value of every row; a flag reads as 1 or 0. A member has to be listed here before a row can
    // name it.
    const QHash<QString, QString> values{
        {u"entryIndex"_s, QString::number(s.window.entryIndex)},
        {u"fileName"_s, s.window.fileName},
        {u"rowExtra"_s, QString::number(s.look.rowExtra)},
        {u"paraExtra"_s, QString::number(s.look.paraExtra)},
        {u"textColor"_s, QString::number(s.look.textColor)},
        {u"focusCharTip"_s, QString::number(s.look.focusCharTip)},
        {u"opacity"_s, QString::number(s.look.opacity)},
        {u"fontBold"_s, QString::number(s.look.fontBold)},
        {u"soundTip"_s, QString::number(s.practice.soundTip)},
        {u"codeUpperCase"_s, QString::number(s.practice.codeUpperCase)},
        {u"lineCount"_s, QString::number(s.window.lineCount)},
        {u"chiFontName"_s, s.look.chiFontName},
        {u"pictureFilePath"_s, s.look.pictureFilePath},
        {u"backColor"_s, ColorFromBgr(s.look.backColor).name()},
    };
    // A misspelt name stops a build that has assertions on. Without them value() returns an empty
    // string, which no row expects, so the comparison still fails.
    Q_ASSERT(values.contains(name));
    return values.value(name);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and pairs handEdited with
// handEdited_data by name. Renaming one of the two without the other would leave the test without
// its rows.
class TstViewSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void freshUser();
    void handEdited_data();
    void handEdited();
    void paraExtraFollowsRowExtraOnSave();
    void saveKeepsTheRestOfTheFile();
    void classroomKeys();
    void colourConversion();

private:
    // Declared before the store, so the directory is created first and removed last. It lasts for
    // the whole test object, which is why files left by one test must be deleted before the next.
    QTemporaryDir dir;
    ProfileStore store;
};

// Runs before each test function and before each data row, so a save made by one row cannot reach
// the next.
void TstViewSettings::init()
{
    // The default PictureFilePath begins with the program folder, so a fixed folder makes the
    // expected text the same on every machine.
    SetProgramFolder(u"/opt/keywell/"_s);
    // The old file goes before the store is pointed at the path; the other way round, the store
    // would be set on a file that still held the previous test's values.
    QFile::remove(dir.filePath(u"tom.tcfg"_s));
    store.SetFile(dir.filePath(u"tom.tcfg"_s));
}

void TstViewSettings::freshUser()
{
    ViewSettings s;
    s.look.textColor = 1; // Load must put every value back to its default
    s.window.fileName = u"x"_s;
    s.categories[CatChiTest].viewMode = 3;
    s.Load(store);
    QCOMPARE(s.window.entryIndex, 8);
    QCOMPARE(s.window.fileName, u"Data\\中文测试\\如何使用.txt"_s);
    QCOMPARE(s.look.textColor, 16777215);
    QCOMPARE(s.look.pictureFilePath, u"/opt/keywell/BackPic.bmp"_s);
    QCOMPARE(s.categories[CatChiTest].viewMode, 2);
    // Loading only reads: a user who has no file yet gets one at the first save, not at the first
    // load.
    QVERIFY(!QFile::exists(store.File()));

    s.Save(store);
    // Comparing whole files as bytes also covers the order of sections and keys, the CRLF line
    // ends and the GBK encoding, which a comparison of single values would miss.
    QCOMPARE(ReadFileBytes(store.File()), GbkBytes(freshFile));

    // Everything written reads back the same.
    ViewSettings again;
    again.Load(store);
    again.Save(store);
    QCOMPARE(ReadFileBytes(store.File()), GbkBytes(freshFile));
}

void TstViewSettings::handEdited_data()
{
    // Each row gives the complete text of a settings file, a value name that field understands,
    // and that value as text after loading.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // An index out of range also discards the stored file name. The name becomes the bare folder,
    // not the default lesson file that a missing or refused FileName gives.
    QTest::newRow("EntryIndex 11") << u"[ItemInfo]\nFileName=Data\\x.txt\nEntryIndex=11\n"_s
                                   << u"fileName"_s << u"Data\\中文测试\\"_s;
    QTest::newRow("EntryIndex 11 category")
        << u"[ItemInfo]\nEntryIndex=11\n"_s << u"entryIndex"_s << u"8"_s;
    QTest::newRow("EntryIndex -1") << u"[ItemInfo]\nFileName=a.txt\nEntryIndex=-1\n"_s
                                   << u"fileName"_s << u"Data\\中文测试\\"_s;
    // 10 is still accepted where 11 is not, so the stored name survives. It also shows that a path
    // in a user's own folder is allowed.
    QTest::newRow("EntryIndex 10 kept")
        << u"[ItemInfo]\nFileName=Users\\tom\\错字收集\\a.txt\nEntryIndex=10\n"_s << u"fileName"_s
        << u"Users\\tom\\错字收集\\a.txt"_s;
    // Paths that lead out of the lesson and user folders read as missing.
    const QString fallback = u"Data\\中文测试\\如何使用.txt"_s;
    QTest::newRow("FileName up and out")
        << u"[ItemInfo]\nFileName=..\\..\\etc\\hostname\n"_s << u"fileName"_s << fallback;
    QTest::newRow("FileName up from inside")
        << u"[ItemInfo]\nFileName=Data\\..\\..\\x.txt\n"_s << u"fileName"_s << fallback;
    // Forward slashes count as separators too, so this path is refused just like its backslash
    // form above.
    QTest::newRow("FileName with slashes")
        << u"[ItemInfo]\nFileName=Data/../../x.txt\n"_s << u"fileName"_s << fallback;
    QTest::newRow("FileName absolute")
        << u"[ItemInfo]\nFileName=/etc/hostname\n"_s << u"fileName"_s << fallback;
    QTest::newRow("FileName another folder of the program")
        << u"[ItemInfo]\nFileName=Config.ini\n"_s << u"fileName"_s << fallback;
    // Being under Users is not enough: a settings file lying there is refused, while the lesson in
    // a user's subfolder in the row above was kept.
    QTest::newRow("FileName a settings file")
        << u"[ItemInfo]\nFileName=Users\\bob.tcfg\n"_s << u"fileName"_s << fallback;
    // The folder name matches whatever its case, and the value keeps the spelling it had in the
    // file.
    QTest::newRow("FileName a lesson kept") << u"[ItemInfo]\nFileName=data\\英文测试\\a.txt\n"_s
                                            << u"fileName"_s << u"data\\英文测试\\a.txt"_s;
    QTest::newRow("FileName a folder kept")
        << u"[ItemInfo]\nFileName=Data\\英文测试\\\n"_s << u"fileName"_s << u"Data\\英文测试\\"_s;
    QTest::newRow("EntryIndex 0") << u"[ItemInfo]\nEntryIndex=0\n"_s << u"entryIndex"_s << u"0"_s;
    // The stored ParaExtra is ignored in favour of RowExtra, even though it comes first in the
    // file: 99 and 4 load as 4.
    QTest::newRow("ParaExtra is RowExtra")
        << u"[InterFace]\nParaExtra=99\nRowExtra=4\n"_s << u"paraExtra"_s << u"4"_s;
    QTest::newRow("ViewMode only for ChiTest")
        << u"[ChiTest]\nViewMode=3\n"_s << u"ViewMode:ChiTest"_s << u"3"_s;
    QTest::newRow("others keep their defaults")
        << u"[ChiTest]\nViewMode=3\n"_s << u"ViewMode:EngText"_s << u"1"_s;
    QTest::newRow("ShowKB of a keyboard category")
        << u"[NumKey]\nShowKB=0\n"_s << u"ShowKB:NumKey"_s << u"0"_s;
    // The value stays 0 although the file says 1, because this category has no keyboard to show.
    QTest::newRow("ShowKB of EngText is never read")
        << u"[EngText]\nShowKB=1\n"_s << u"ShowKB:EngText"_s << u"0"_s;
    // This row and the next two show that Load passes out-of-range numbers on unchanged. Code that
    // uses these members cannot count on a range having been enforced here.
    QTest::newRow("view mode out of range")
        << u"[BaseKey]\nViewMode=7\n"_s << u"ViewMode:BaseKey"_s << u"7"_s;
    QTest::newRow("FocusCharTip out of range")
        << u"[InterFace]\nFocusCharTip=9\n"_s << u"focusCharTip"_s << u"9"_s;
    QTest::newRow("Opacity out of range")
        << u"[InterFace]\nOpacity=250\n"_s << u"opacity"_s << u"250"_s;
    QTest::newRow("bool 2 is on") << u"[InterFace]\nFontBold=2\n"_s << u"fontBold"_s << u"1"_s;
    QTest::newRow("bool 0 is off") << u"[TestExercise]\nSoundTip=0\n"_s << u"soundTip"_s << u"0"_s;
    // Text that is no number reads as 0, not as the default, which is 1 for this flag. An empty
    // value, as in the next row, does fall back to the default.
    QTest::newRow("bool not a number is off")
        << u"[TestExercise]\nCodeUpperCase=yes\n"_s << u"codeUpperCase"_s << u"0"_s;
    QTest::newRow("empty value keeps the default")
        << u"[InterFace]\nLineCount=\n"_s << u"lineCount"_s << u"5"_s;
    // Section and key names match in any case, and blanks around the key and the value are
    // dropped.
    QTest::newRow("names in other case, blanks")
        << u"[interface]\r\n  textcolor = 255  \r\n"_s << u"textColor"_s << u"255"_s;
    QTest::newRow("font name") << u"[InterFace]\nChiFontName=黑体\n"_s << u"chiFontName"_s
                               << u"黑体"_s;
    QTest::newRow("picture path") << u"[InterFace]\nPictureFilePath=D:\\图\\a.jpg\n"_s
                                  << u"pictureFilePath"_s << u"D:\\图\\a.jpg"_s;
    // 10841658 is 0xA56E3A with blue in the high byte, so red is 3A, green 6E and blue A5, which
    // gives #3a6ea5.
    QTest::newRow("colour") << u"[InterFace]\nBackColor=10841658\n"_s << u"backColor"_s
                            << u"#3a6ea5"_s;
}

void TstViewSettings::handEdited()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QVERIFY(WriteFileBytes(store.File(), GbkBytes(file)));
    // The store is set again after the bytes are written, since init had set it while the file did
    // not exist.
    QVERIFY(store.SetFile(store.File()));
    ViewSettings s;
    s.Load(store);
    QCOMPARE(field(s, name), expected);
}

void TstViewSettings::paraExtraFollowsRowExtraOnSave()
{
    QVERIFY(WriteFileBytes(store.File(), "[InterFace]\r\nParaExtra=99\r\nRowExtra=4\r\n"
                                         "[EngText]\r\nShowKB=1\r\n"));
    QVERIFY(store.SetFile(store.File()));
    ViewSettings s;
    s.Load(store);
    s.Save(store);
    // The fallback -1 can never equal the expected 4, so a key missing from the store fails the
    // test too.
    QCOMPARE(store.GetProfileInt(u"InterFace", u"ParaExtra", -1), 4);
    QCOMPARE(store.GetProfileInt(u"InterFace", u"RowExtra", -1), 4);
    // ShowKB of a category without a keyboard stays as the file had it, unread and unwritten.
    const QByteArray bytes = ReadFileBytes(store.File());
    // Keys already present are rewritten where they stand, and missing ones follow them within the
    // section. ParaExtra therefore stays first and changes from 99 to 4, with ShowCurrentLineBack
    // added after RowExtra.
    QVERIFY(bytes.startsWith("[InterFace]\r\nParaExtra=4\r\nRowExtra=4\r\nShowCurrentLineBack=1"));
    // The added ViewMode stays inside the existing section, and sections the file lacked, such as
    // TestExercise, come after those it had.
    QVERIFY(bytes.contains("[EngText]\r\nShowKB=1\r\nViewMode=1\r\n[TestExercise]"));
}

void TstViewSettings::saveKeepsTheRestOfTheFile()
{
    // MainWnd and RecordData are not ViewSettings values, so a save has to carry them through
    // untouched.
    const QByteArray before = "[MainWnd]\r\nleft=10\r\ntop=20\r\nLayoutMode=1\r\n"
                              "[ChiTest]\r\nRecordData=PBAK\r\nViewMode=0\r\n";
    QVERIFY(WriteFileBytes(store.File(), before));
    QVERIFY(store.SetFile(store.File()));
    ViewSettings s;
    s.Load(store);
    // The file's 0 differs from the default of 2, which proves that it was read.
    QCOMPARE(s.categories[CatChiTest].viewMode, 0);
    s.window.curPage = 3;
    s.window.charOffset = 41;
    s.categories[CatChiTest].viewMode = 1;
    s.categories[CatBaseKey].showKeyboard = 0;
    s.Save(store);
    const QByteArray after = ReadFileBytes(store.File());
    QVERIFY(after.startsWith("[MainWnd]\r\nleft=10\r\ntop=20\r\nLayoutMode=1\r\n"
                             "[ChiTest]\r\nRecordData=PBAK\r\nViewMode=1\r\n[InterFace]\r\n"));
    QCOMPARE(store.GetProfileInt(u"TestExercise", u"CurPage", -1), 3);
    QCOMPARE(store.GetProfileInt(u"TestExercise", u"CharOffset", -1), 41);
    QCOMPARE(store.GetProfileInt(u"BaseKey", u"ShowKB", -1), 0);
}

// The class keys reach the file only once a class is joined, read back as
// written, and leaving the class is kept too.
void TstViewSettings::classroomKeys()
{
    ViewSettings s;
    s.Load(store);
    // Without a Class section the settings report no class.
    QVERIFY(!s.classroom.IsSet());
    s.classroom.host = u"10.1.2.3"_s;
    s.classroom.port = 5433;
    s.classroom.database = u"school"_s;
    s.classroom.user = u"xiaoming"_s;
    s.classroom.className = u"三年二班"_s;
    s.Save(store);
    QCOMPARE(store.GetProfileString(u"Class", u"ClassName", {}), u"三年二班"_s);
    QCOMPARE(store.GetProfileInt(u"Class", u"Port", 0), 5433);
    // A separate object is loaded so that the comparison sees what went through the store, not
    // members still set in memory.
    ViewSettings joined;
    joined.Load(store);
    QVERIFY(joined.classroom == s.classroom);
    QVERIFY(joined.classroom.IsSet());

    // Saving a cleared classroom must override the stored keys; if Save merely skipped an unset
    // one, the next load would join the class again.
    joined.classroom = {};
    joined.Save(store);
    ViewSettings left;
    left.Load(store);
    QVERIFY(!left.classroom.IsSet());
    QVERIFY(left.classroom == ViewSettings::Classroom{});
}

void TstViewSettings::colourConversion()
{
    const QColor c = ColorFromBgr(12946778);
    // 12946778 is 0xC58D5A: the low byte 5A is red 90, 8D is green 141 and C5 is blue 197. Pure
    // red is therefore 255, and converting back restores the number.
    QCOMPARE(c, QColor(90, 141, 197));
    QCOMPARE(BgrFromColor(QColor(255, 0, 0)), 255);
    QCOMPARE(BgrFromColor(c), 12946778);
}

// Provides a main with a QCoreApplication, so the test needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstViewSettings)
#include "tst_viewsettings.moc"
