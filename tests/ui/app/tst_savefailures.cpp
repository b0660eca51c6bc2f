/*
 * Makes the saving of a learner's files fail and checks that one message tells of it, naming the
 * file and the reason, while the old bytes stay on disk. The failures come from a step hook in
 * CheckedFile that returns an error code, or from folders stripped of write permission. Each test
 * signs in, opens and closes a main window, whose close does the saving, and then reads the
 * recorded boxes and the files. The profile, the hook, the program folder and the notice state are
 * shared by the whole process, so init and cleanup put them back around each test.
 */
#include "app/cmyapp.h"
#include "app/ctypeframe.h"
#include "common/checkedfile.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/writenotice.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/users.h"
#include "support/answeringboxes.h"
#include "support/filebytes.h"
#include "support/shippeddictionary.h"
#include "support/utf16file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Kept as raw bytes because the tests compare the whole file with them. diskFullAtCloseToldOnce
// later reads FileName back as text, so these bytes must stay valid in the encoding the profile
// reads.
const QByteArray oldSettings = "[MainWnd]\r\nleft=1\r\ntop=2\r\n"
                               "[TestExercise]\r\nTestModeRandomPage=0\r\n"
                               "[ItemInfo]\r\nFileName=Data\\\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4\\"
                               "han.txt\r\nEntryIndex=8\r\n";

} // namespace

// A learner whose files cannot be written hears it once, with the file and
// the reason, and keeps the old files whole.
class TstSaveFailures : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    AnsweringBoxes boxes;
    // Both paths are filled in by initTestCase, once the program folder is set.
    QString settingsPath;
    QString coursePath;
    QByteArray oldCourse;
    QStringList attempts; // files a write was tried on

    // The window is destroyed on return, so the caller sees the files as both close and destructor
    // left them. A QVERIFY that fails in here leaves this helper but not the test that called it.
    void closeMainWindow()
    {
        auto frame = std::make_unique<CTypeFrame>();
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        frame->close();
    }

    void setFoldersWritable(bool on)
    {
        // Read and search rights stay on, so the old files can still be found and read while
        // nothing can be created or replaced in the folder.
        QFileDevice::Permissions mode = QFile::ReadOwner | QFile::ExeOwner;
        if (on) mode |= QFile::WriteOwner;
        for (const QString& folder : {Users::WrongCharFolder(u"learner"_s),
                                      Users::DataFolder(u"learner"_s), Users::UsersFolder()})
            QVERIFY(QFile::setPermissions(folder, mode));
    }

    // Notes every write tried, and fails the given step of those under the
    // users folder with code.
    void failUnderUsers(WriteError::Step step, int code)
    {
        // A return of 0 lets the step go ahead; another value makes it fail with that code. Paths
        // outside the users folder are noted but not failed.
        CheckedFile::SetStepHook([this, step, code](const QString& path, WriteError::Step s) {
            // Noted at Open alone, so that one write does not enter the list again at its later
            // steps.
            if (s == WriteError::Open) attempts << path;
            return s == step && path.startsWith(Users::UsersFolder()) ? code : 0;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Must come before the calls below that build paths, or the files would land outside the
        // temporary folder.
        SetProgramFolder(dir.path() + u'/');
        QVERIFY(LoadSessionDictionaries());
        WriteUtf16File(NativePath(u"Data\\中文测试\\han.txt"_s), u"中国人民万岁"_s.repeated(50));
        settingsPath = Users::SettingsPath(u"learner"_s);
        coursePath = Users::DataFolder(u"learner"_s) + u"课程列表.dat"_s;
        const QString course = u"Data\\中文测试\\han.txt\r\n"_s;
        // The two bytes are the mark of little-endian UTF-16; after it each code unit takes two
        // bytes, hence size() * 2.
        oldCourse = QByteArray("\xFF\xFE", 2) +
                    QByteArray(reinterpret_cast<const char*>(course.utf16()), course.size() * 2);
        MessageBox::SetCurrent(&boxes);
    }

    // The boxes are a member of this object, so the global pointer to them is dropped before they
    // go.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void init()
    {
        QVERIFY(QDir().mkpath(Users::WrongCharFolder(u"learner"_s)));
        // Every test starts from the same bytes, whatever an earlier one managed to save.
        QVERIFY(WriteFileBytes(settingsPath, oldSettings));
        QVERIFY(WriteFileBytes(coursePath, oldCourse));
        boxes.texts.clear();
        attempts.clear();
        // A failure already told is not told again, so without this a later test could wait for a
        // message that is held back.
        WriteNotice::Forget();
    }

    void cleanup()
    {
        // Runs after failed and skipped tests too. The hook holds this object, and the folders
        // must be writable again for the next init and for removing the temporary folder.
        CheckedFile::SetStepHook({});
        setFoldersWritable(true);
        Profile().SetFailureHandler({});
    }

    void readOnlyFolderToldAtSignIn_data()
    {
        QTest::addColumn<bool>("permissions");
        QTest::newRow("folders without write permission") << true;
        QTest::newRow("writes refused through the seam") << false;
    }

    void readOnlyFolderToldAtSignIn()
    {
        QFETCH(bool, permissions);
        if (permissions) {
            if (geteuid() == 0)
                QSKIP("running as root: folders without write permission are still writable "
                      "(the seam row refuses the writes instead)");
            // This hook fails nothing: it notes the attempts and leaves the refusal to the file
            // system.
            CheckedFile::SetStepHook([this](const QString& path, WriteError::Step s) {
                if (s == WriteError::Open) attempts << path;
                return 0;
            });
            setFoldersWritable(false);
        } else {
            failUnderUsers(WriteError::Open, EACCES);
        }

        // Config.ini could not take the name either; one message holds all.
        CMyApp::SignIn(u"learner"_s, WriteError{Users::ConfigPath(), WriteError::Open, EROFS});
        QCOMPARE(boxes.texts.size(), 1);
        const QString told = boxes.texts[0];
        // Each path keeps its own reason: EROFS, handed in for the config file, reads as a
        // read-only disk, EACCES for the users folder as missing permission.
        QVERIFY(told.contains(u"“%1”：磁盘是只读的"_s.arg(Users::ConfigPath())));
        QVERIFY2(told.contains(u"“%1”：没有写入权限"_s.arg(Users::UsersFolder())),
                 qPrintable(told));
        QVERIFY(told.contains(Users::DataFolder(u"learner"_s)));
        QCOMPARE(boxes.lastIcon, QMessageBox::Warning);

        closeMainWindow();
        // The close tried to save, and said nothing more.
        QVERIFY(attempts.contains(settingsPath));
        QVERIFY(attempts.contains(coursePath));
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(ReadFileBytes(settingsPath, "<missing>"), oldSettings);
        QCOMPARE(ReadFileBytes(coursePath, "<missing>"), oldCourse);
    }

    void diskFullAtCloseToldOnce()
    {
        // Fails at Write instead of Open, and sign-in has nothing to report then: the check below
        // expects no box until the window closes.
        failUnderUsers(WriteError::Write, ENOSPC);
        CMyApp::SignIn(u"learner"_s, std::nullopt);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));

        closeMainWindow();
        // Both files failed; one message names them both.
        QCOMPARE(boxes.texts.size(), 1);
        const QString told = boxes.texts[0];
        QVERIFY2(told.contains(u"“%1”：磁盘已满"_s.arg(settingsPath)), qPrintable(told));
        QVERIFY(told.contains(u"“%1”：磁盘已满"_s.arg(coursePath)));
        QCOMPARE(ReadFileBytes(settingsPath, "<missing>"), oldSettings);
        QCOMPARE(ReadFileBytes(coursePath, "<missing>"), oldCourse);

        // A later save that fails the same way is not told again.
        QVERIFY(!Profile().WriteProfileInt(u"RecordType", u"RecordType", 2));
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(ReadFileBytes(settingsPath, "<missing>"), oldSettings);

        // Once there is room, the next save takes everything the close had.
        CheckedFile::SetStepHook({});
        QVERIFY(Profile().Save());
        // A fresh store reads the file itself; Profile() would answer from what it holds in
        // memory.
        ProfileStore saved;
        QVERIFY(saved.SetFile(settingsPath));
        QCOMPARE(saved.GetProfileInt(u"RecordType", u"RecordType", -1), 2);
        // RowExtra is not in oldSettings, so finding it shows that values from the failed close
        // were kept for this save.
        QCOMPARE(saved.GetProfileInt(u"InterFace", u"RowExtra", -1), 10);
        QCOMPARE(saved.GetProfileString(u"ItemInfo", u"FileName", {}),
                 u"Data\\中文测试\\han.txt"_s);
    }

    void diskFullForOneFile()
    {
        // Fails late, after the new content was written, and for the course file alone, so the
        // settings must still get through.
        CheckedFile::SetStepHook([this](const QString& path, WriteError::Step s) {
            return s == WriteError::Flush && path == coursePath ? ENOSPC : 0;
        });
        CMyApp::SignIn(u"learner"_s, std::nullopt);
        closeMainWindow();
        // Comparing the whole list proves both the wording for a single file and that nothing else
        // was told.
        QCOMPARE(
            boxes.texts,
            QStringList{u"无法保存文件“%1”：磁盘已满。\n原有的文件没有改动。"_s.arg(coursePath)});
        QCOMPARE(ReadFileBytes(coursePath, "<missing>"), oldCourse);
        QVERIFY(ReadFileBytes(settingsPath, "<missing>") != oldSettings);
    }
};

QTEST_MAIN(TstSaveFailures)
#include "tst_savefailures.moc"
