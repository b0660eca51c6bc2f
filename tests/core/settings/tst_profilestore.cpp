/*
 * Checks the store that keeps a user's settings in an INI-style file: how values and byte blocks
 * are written as text, when the disk is touched, and what happens when a read or a save fails.
 * SetFile reads the file into memory, later reads are answered from there, and a write is saved at
 * once unless a Batch is open, which gathers writes into one save. WriteSpy hooks into the steps
 * of each checked write to count saves or make one fail. Most tests then look at the file's bytes,
 * or open it with a second store, to see what was really saved.
 */
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/viewsettings.h"
#include "support/filebytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the steps of every checked write, and fails the chosen one.
struct WriteSpy
{
    QList<std::pair<QString, WriteError::Step>> steps;
    WriteError::Step failAt = WriteError::Open;
    // With 0 no step fails, so a spy left at its defaults only records.
    int failWith = 0;

    WriteSpy()
    {
        // The hook is static and keeps a pointer to this spy, so only one spy can be in force at a
        // time and it must be neither copied nor moved. A result of 0 lets the step go ahead; any
        // other value is the error code it fails with.
        CheckedFile::SetStepHook([this](const QString& path, WriteError::Step step) {
            steps.append({path, step});
            return step == failAt ? failWith : 0;
        });
    }
    // Without this the hook would go on writing into a spy that no longer exists.
    ~WriteSpy() { CheckedFile::SetStepHook({}); }
    qsizetype Commits() const
    {
        return std::count_if(steps.begin(), steps.end(),
                             [](const auto& s) { return s.second == WriteError::Commit; });
    }
};

// Tests change values in MainWnd only, so ItemInfo shows whether a save leaves other sections as
// they were.
const QByteArray oldFile = "[MainWnd]\r\nleft=10\r\ntop=20\r\n"
                           "[ItemInfo]\r\nFileName=Data\\a.txt\r\nEntryIndex=8\r\n";

} // namespace

class TstProfileStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodeBytes_data();
    void encodeBytes();
    void decodeBytes_data();
    void decodeBytes();
    void operationsGoStraightToTheFile();
    void withoutFileDefaultsAndFailedWrites();
    void longTextIsCut();
    void readsNeverTouchTheDisk();
    void oneWritePerSave();
    void failedSaveKeepsTheOldFileAndTells_data();
    void failedSaveKeepsTheOldFileAndTells();
    void oddLengthUtf16IsRewrittenAligned();
    void unreadableFileIsToldAsARead_data();
    void unreadableFileIsToldAsARead();
};

void TstProfileStore::encodeBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("letters");
    QTest::newRow("empty") << QByteArray() << QString();
    // Each byte becomes two letters from A to P, the low half first: 1F gives 15 = P and 1 = B, A0
    // gives 0 = A and 10 = K.
    QTest::newRow("1F A0") << QByteArray("\x1F\xA0") << u"PBAK"_s;
    // The length is given because the first byte is zero and would end the string.
    QTest::newRow("00 FF") << QByteArray("\x00\xFF", 2) << u"AAPP"_s;
    QTest::newRow("01 10 7E") << QByteArray("\x01\x10\x7E") << u"BAABOH"_s;
}

void TstProfileStore::encodeBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, letters);
    QCOMPARE(ProfileStore::EncodeBytes(bytes), letters);
    QCOMPARE(ProfileStore::DecodeBytes(letters), bytes);
}

void TstProfileStore::decodeBytes_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QByteArray>("bytes");
    // PB is 15 + 16 * 1 = 0x1F; the A after it has no partner and is dropped.
    QTest::newRow("odd last letter ignored") << u"PBA"_s << QByteArray("\x1F");
    QTest::newRow("single letter") << u"P"_s << QByteArray();
    // Letters past 'P' wrap modulo 256: 'Q' is 16, so "AQ" = 16 * 16 = 0x00.
    QTest::newRow("letters past P") << u"AQ"_s << QByteArray("\x00", 1);
    QTest::newRow("Z low") << u"ZA"_s << QByteArray("\x19");
    // 'a' is 32 past 'A': 32 + 16 * 32 = 544, and 544 mod 256 = 0x20.
    QTest::newRow("lower case") << u"aa"_s << QByteArray("\x20");
}

void TstProfileStore::decodeBytes()
{
    QFETCH(QString, letters);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ProfileStore::DecodeBytes(letters), bytes);
}

void TstProfileStore::operationsGoStraightToTheFile()
{
    QTemporaryDir dir;
    ProfileStore store;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    store.SetFile(path);
    // The file does not exist yet; the store answers with the default, and the first write below
    // creates the file.
    QCOMPARE(store.GetProfileInt(u"MainWnd", u"left", -5), -5);
    QVERIFY(store.WriteProfileInt(u"MainWnd", u"left", 17));
    QVERIFY(store.WriteProfileString(u"InterFace", u"ChiFontName", u"宋体"_s));
    QVERIFY(store.WriteProfileBinary(u"ChiTest", u"RecordData", QByteArray("\x1F\xA0")));
    QVERIFY(store.WriteProfileBinary(u"EngTest", u"RecordData", QByteArray()));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Sections stand in the order they were first written. The font name is stored as GBK, two
    // bytes per character, and an empty block still gets its key with nothing after the equals
    // sign.
    QCOMPARE(f.readAll(), QByteArray("[MainWnd]\r\nleft=17\r\n"
                                     "[InterFace]\r\nChiFontName=\xCB\xCE\xCC\xE5\r\n"
                                     "[ChiTest]\r\nRecordData=PBAK\r\n"
                                     "[EngTest]\r\nRecordData=\r\n"));

    // A second store on the same file sees every value at once.
    ProfileStore other;
    other.SetFile(path);
    // Section and key names are matched without regard to case.
    QCOMPARE(other.GetProfileInt(u"mainwnd", u"LEFT", 0), 17);
    QCOMPARE(other.GetProfileString(u"InterFace", u"ChiFontName", {}), u"宋体"_s);
    QByteArray bytes;
    QVERIFY(other.GetProfileBinary(u"ChiTest", u"RecordData", bytes));
    QCOMPARE(bytes, QByteArray("\x1F\xA0"));
    // An empty block reads as false, just like a missing one, so a caller cannot tell the two
    // apart. The call also clears bytes, which still held 1F A0 from the read before.
    QVERIFY(!other.GetProfileBinary(u"EngTest", u"RecordData", bytes));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!other.GetProfileBinary(u"OtherTest", u"RecordData", bytes));
}

void TstProfileStore::withoutFileDefaultsAndFailedWrites()
{
    ProfileStore store;
    QCOMPARE(store.GetProfileInt(u"A", u"k", 3), 3);
    QCOMPARE(store.GetProfileString(u"A", u"k", u"d"_s), u"d"_s);
    // With no file set, a write reports failure through its result, while reads fall back to the
    // caller's default.
    QVERIFY(!store.WriteProfileInt(u"A", u"k", 1));
    QVERIFY(!store.WriteProfileString(u"A", u"k", u"v"_s));
    QByteArray bytes;
    QVERIFY(!store.GetProfileBinary(u"A", u"k", bytes));
}

void TstProfileStore::longTextIsCut()
{
    QTemporaryDir dir;
    ProfileStore store;
    store.SetFile(dir.filePath(u"x.tcfg"_s));
    QVERIFY(store.WriteProfileString(u"A", u"k", QString(5000, u'x')));
    QCOMPARE(store.GetProfileString(u"A", u"k", {}).size(), 4095);
    // So a byte block read back holds at most 2047 bytes.
    QVERIFY(store.WriteProfileBinary(u"A", u"b", QByteArray(3000, '\x5A')));
    QByteArray bytes;
    QVERIFY(store.GetProfileBinary(u"A", u"b", bytes));
    // 3000 bytes become 6000 letters, of which 4095 are read back. They form 2047 pairs, and the
    // odd last letter is dropped.
    QCOMPARE(bytes, QByteArray(2047, '\x5A'));
}

void TstProfileStore::readsNeverTouchTheDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(WriteFileBytes(path, oldFile));
    ProfileStore store;
    QVERIFY(store.SetFile(path));
    // The file changes and then goes; the store answers from what it read.
    QVERIFY(WriteFileBytes(path, "[MainWnd]\r\nleft=99\r\n"));
    QVERIFY(QFile::remove(path));
    // Put in place only after the setup, so it records just what the reads below cause.
    const WriteSpy spy;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(store.GetProfileInt(u"MainWnd", u"left", -1), 10);
        QCOMPARE(store.GetProfileString(u"ItemInfo", u"FileName", {}), u"Data\\a.txt"_s);
        QCOMPARE(store.GetProfileInt(u"ItemInfo", u"Missing", -1), -1);
    }
    QVERIFY(spy.steps.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// A close writes the frame's keys, every view setting and the category
// table: one write of the file in all, and none when nothing changed.
void TstProfileStore::oneWritePerSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(WriteFileBytes(path, oldFile));
    ProfileStore store;
    QVERIFY(store.SetFile(path));
    ViewSettings settings;
    settings.Load(store);

    // Stands for closing the program. The batch lives until the lambda returns, so it covers the
    // three direct writes as well as those made by settings.Save. The value returned is that of
    // settings.Save, taken before the batch ends.
    auto close = [&](int left, int page) {
        const ProfileStore::Batch batch(store);
        store.WriteProfileInt(u"MainWnd", u"left", left);
        store.WriteProfileInt(u"MainWnd", u"top", 20);
        store.WriteProfileInt(u"MainWnd", u"LayoutMode", 0);
        settings.window.curPage = page;
        return settings.Save(store);
    };
    {
        const WriteSpy spy;
        QVERIFY(close(11, 3));
        QCOMPARE(spy.Commits(), 1);
        // Open, write, flush and commit of the one file, in that order.
        QCOMPARE(spy.steps.size(), 4);
        QCOMPARE(spy.steps.first().first, path);
    }
    const QByteArray first = ReadFileBytes(path);
    // Known keys keep their place, a new key goes to the end of its section, and a new section
    // comes after the existing ones.
    QVERIFY(first.startsWith("[MainWnd]\r\nleft=11\r\ntop=20\r\nLayoutMode=0\r\n"
                             "[ItemInfo]\r\nFileName=Data\\a.txt\r\nEntryIndex=8\r\n"
                             "[InterFace]\r\nShowCurrentLineBack=1\r\n"));
    QVERIFY(first.contains("[TestExercise]\r\nCodeType=0\r\n"));
    QVERIFY(first.contains("CurPage=3\r\n"));
    {
        const WriteSpy spy;
        // The same values as before: writing them again must not count as a change.
        QVERIFY(close(11, 3));
        QCOMPARE(spy.Commits(), 0);
        QVERIFY(close(12, 4));
        QCOMPARE(spy.Commits(), 1);
        // Outside a batch each write is saved at once.
        QVERIFY(store.WriteProfileInt(u"RecordType", u"RecordType", 2));
        // The spy has been counting since the start of this block: one commit for the third close
        // and one for this single write.
        QCOMPARE(spy.Commits(), 2);
    }
    ProfileStore other;
    QVERIFY(other.SetFile(path));
    QCOMPARE(other.GetProfileInt(u"MainWnd", u"left", -1), 12);
    QCOMPARE(other.GetProfileInt(u"TestExercise", u"CurPage", -1), 4);
    QCOMPARE(other.GetProfileInt(u"RecordType", u"RecordType", -1), 2);
}

void TstProfileStore::failedSaveKeepsTheOldFileAndTells_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // The reason follows from the error code: ENOSPC reads the same for writing and flushing, and
    // EACCES and EPERM share one text.
    QTest::newRow("disk full while writing") << int(WriteError::Write) << ENOSPC << u"磁盘已满"_s;
    QTest::newRow("disk full on flush") << int(WriteError::Flush) << ENOSPC << u"磁盘已满"_s;
    QTest::newRow("read-only folder") << int(WriteError::Open) << EACCES << u"没有写入权限"_s;
    QTest::newRow("rename refused") << int(WriteError::Commit) << EPERM << u"没有写入权限"_s;
    QTest::newRow("read-only disk") << int(WriteError::Commit) << EROFS << u"磁盘是只读的"_s;
}

void TstProfileStore::failedSaveKeepsTheOldFileAndTells()
{
    QFETCH(int, step);
    QFETCH(int, code);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    QVERIFY(WriteFileBytes(path, oldFile));
    ProfileStore store;
    QVERIFY(store.SetFile(path));
    QList<WriteError> told;
    store.SetFailureHandler([&](const WriteError& e) { told << e; });
    {
        WriteSpy spy;
        spy.failAt = WriteError::Step(step);
        spy.failWith = code;
        // Declared after the spy and therefore destroyed before it, so the save at the batch's end
        // still meets the failing step. In the other order that save would succeed.
        const ProfileStore::Batch batch(store);
        for (int i = 0; i < 58; ++i)
            store.WriteProfileInt(u"Many", u"k%1"_s.arg(i), i);
        store.WriteProfileInt(u"MainWnd", u"left", -5);
    }
    // 59 values were written but only one save was tried, so the user is told once.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].path, path);
    QCOMPARE(told[0].Reason(), reason);
    QCOMPARE(store.LastError().code, code);
    // The old content has to survive a failure at any of the four steps, even at the commit, when
    // the new content has already been written and flushed.
    QCOMPARE(ReadFileBytes(path), oldFile);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"tom.tcfg"_s});

    // The changes wait in memory and go with the next save that works.
    QCOMPARE(store.GetProfileInt(u"MainWnd", u"left", 0), -5);
    // The spy is gone by now, so this save goes through and takes all 59 waiting values with it.
    QVERIFY(store.Save());
    ProfileStore other;
    QVERIFY(other.SetFile(path));
    QCOMPARE(other.GetProfileInt(u"MainWnd", u"left", 0), -5);
    QCOMPARE(other.GetProfileInt(u"Many", u"k57", 0), 57);
    QCOMPARE(told.size(), 1);
}

void TstProfileStore::unreadableFileIsToldAsARead_data()
{
    QTest::addColumn<bool>("folder"); // else a file without read permission
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << true << u"它是一个文件夹"_s;
    QTest::newRow("no read permission") << false << u"没有读取权限"_s;
}

// Not a save and not a disk's error: the file could not be read, and is
// therefore never written over.
void TstProfileStore::unreadableFileIsToldAsARead()
{
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    // Root can read a file whatever its permissions say, so the row without read permission could
    // not fail as expected.
    if (!folder && geteuid() == 0) QSKIP("running as root: every file can be read");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    if (folder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(WriteFileBytes(path, oldFile));
        // The file can be written but not read: a store that skipped the failed read could
        // overwrite it with nearly empty content.
        QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    }
    ProfileStore store;
    QVERIFY(!store.SetFile(path));
    QCOMPARE(store.LastError().step, WriteError::Read);
    QCOMPARE(store.LastError().Reason(), reason);
    QVERIFY2(store.LastError().Message().startsWith(u"无法读取文件“%1”：%2。"_s.arg(path, reason)),
             qPrintable(store.LastError().Message()));
    QList<WriteError> told;
    // Set after SetFile, so the single message counted below comes from the write. It gives the
    // reason of the failed read, since that is why the write is refused.
    store.SetFailureHandler([&](const WriteError& e) { told << e; });
    QVERIFY(!store.WriteProfileInt(u"MainWnd", u"left", 1));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].Reason(), reason);
    QCOMPARE(QFileInfo(path).isDir(), folder);
    if (!folder) {
        // Read permission has to come back before the content can be compared.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(ReadFileBytes(path), oldFile);
    }
}

void TstProfileStore::oddLengthUtf16IsRewrittenAligned()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    const QString text = u"[InterFace]\r\nChiFontName=宋体\r\n"_s;
    // FF FE marks little-endian UTF-16. utf16() yields units in the machine's own byte order, so
    // the bytes built here match the mark on a little-endian machine.
    QByteArray aligned("\xFF\xFE", 2);
    aligned.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // 29 units and the mark make 60 bytes; the single 0D makes it 61. Text appended after such a
    // stray byte would be shifted by half a unit and unreadable.
    QVERIFY(WriteFileBytes(path, aligned + '\x0D'));
    ProfileStore store;
    QVERIFY(store.SetFile(path));
    QCOMPARE(store.GetProfileString(u"InterFace", u"ChiFontName", {}), u"宋体"_s);
    // Nothing new to write, yet the save puts the file right.
    QVERIFY(store.WriteProfileString(u"InterFace", u"ChiFontName", u"宋体"_s));
    QCOMPARE(ReadFileBytes(path), aligned);
    // Three closes with the same value must add the section once, not let the file grow each time.
    for (int close = 0; close < 3; ++close) {
        const ProfileStore::Batch batch(store);
        store.WriteProfileInt(u"MainWnd", u"left", 7);
    }
    const QString after = text + u"[MainWnd]\r\nleft=7\r\n"_s;
    // 29 + 19 = 48 units and the mark, 98 bytes: the file is still UTF-16 after the new section
    // was added.
    QCOMPARE(ReadFileBytes(path).size(), 2 + after.size() * 2);
    // Setting the same file again makes the store read it from disk, so the value checked next is
    // the saved one.
    QVERIFY(store.SetFile(path));
    QCOMPARE(store.GetProfileInt(u"MainWnd", u"left", 0), 7);
}

QTEST_GUILESS_MAIN(TstProfileStore)
#include "tst_profilestore.moc"
