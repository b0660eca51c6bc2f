// The course dialog from the typing view: F2 opens it, the chosen lesson and
// category become current, and a built-in lesson starts a course that the
// test-finished dialog's "下一课程(&N)" walks through.
#include "aids/keyboardmodel.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "lessons/cfileseldlg.h"
#include "lessons/cmytreectrl.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/nextmodal.h"
#include "support/signedinlearner.h"
#include "support/utf16file.h"
#include "view/ctypeview.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lesson paths keep the backslash form in the profile, in Lesson().file and in the course, so
// comparisons use this text as it stands; NativePath turns it into a path on disk. With its
// closing backslash it also equals the value Lesson().file has once this folder is chosen.
const QString baseKeys = u"Data\\英文打字\\基本键位\\"_s;

} // namespace

// The profile is opened once for the whole case and the tests run in the order they stand in. The
// second starts from whatever lesson the profile then names and compares with that; the third
// writes its own lesson first.
class TestCourseDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    AnsweringBoxes boxes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        boxes.answer = QMessageBox::No;
        QVERIFY(SignInLearner(dir));
        MessageBox::SetCurrent(&boxes);
        // Two letters make a lesson that two keystrokes finish, whichever built-in one is opened.
        for (const QString& name : BuiltInLessons(CatBaseKey))
            WriteUtf16File(NativePath(baseKeys + name), u"fj"_s);
        // A learner's own file beside the built-in lessons. It must neither shift their places in
        // the tree nor join the course.
        WriteUtf16File(NativePath(baseKeys + u"A.txt"_s), u"user"_s);
        WriteUtf16File(NativePath(u"Data\\中文测试\\如何使用.txt"_s), u"中文"_s);
        OpenLearnerProfile(false);
        // The startup lesson lies in another category than the one picked later, so the checks on
        // file and category cannot pass by leaving things as they were.
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\中文测试\\如何使用.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
    }
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void chosenBuiltInLessonStartsACourse()
    {
        auto view = std::make_unique<CTypeView>();
        CTypeView* v = view.get();
        auto* commands = new ViewCommands(*v);
        // The F2 below reaches OnCommand through these shortcuts. The other two tests install none
        // and call OnCommand themselves.
        ViewCommands::AddAccelerators(v, [commands](int id) { commands->OnCommand(id); });
        view->resize(560, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        view->setFocus();
        view->StartupLoad();
        QVERIFY(view->Run().HasLesson());

        // F2; in the dialog: open the English group and the basic keys by
        // keyboard, pick B05 and press Enter.
        bool dialogSeen = false;
        // Must be set before F2 is sent: that key click returns only after the dialog has closed,
        // and dialogSeen then tells whether it was the expected one.
        onNextModal([&dialogSeen](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            dialogSeen = true;
            CMyTreeCtrl* tree = dlg->Tree();
            // Starts from a fixed item, wherever the dialog has put its selection.
            tree->setCurrentItem(tree->topLevelItem(0));
            QTest::keyClick(tree, Qt::Key_Right); // 英文打字 opens
            QTest::keyClick(tree, Qt::Key_Down);  // 基本键位
            QTest::keyClick(tree, Qt::Key_Right); // its lessons load
            // The first Down goes from the folder to its first child, so B05 has to be the fifth.
            // A.txt sorted in at the top would shift the count by one.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_Return);
        });
        QTest::keyClick(v, Qt::Key_F2);
        QVERIFY(dialogSeen);
        QCOMPARE(view->Lesson().file, baseKeys + u"B05.txt"_s);
        QCOMPARE(view->Lesson().category, int(CatBaseKey));
        QVERIFY(view->Run().HasLesson());
        // B05 to B12 inclusive: 12 - 5 + 1 = 8. The lessons before the chosen one are left out,
        // and so is A.txt.
        QCOMPARE(view->Course().Lessons().size(), 8);
        QCOMPARE(view->Course().Lessons().last(), baseKeys + u"B12.txt"_s);
        QVERIFY(view->windowTitle().endsWith(u"B05.txt"_s));

        // Typed to the end, the test-finished dialog offers the next lesson.
        bool nextEnabled = false;
        onNextModal([&nextEnabled](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>()) {
                if (b->text() != u"下一课程(&N)"_s) continue;
                // Noted before the click, since a click on a disabled button does nothing and the
                // dialog may be gone after one that works.
                nextEnabled = b->isEnabled();
                QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        QTest::keyClicks(v, u"fj"_s);
        QVERIFY(nextEnabled);
        QCOMPARE(view->Lesson().file, baseKeys + u"B06.txt"_s);
        // The finished lesson has left the list: the course now begins with the lesson being
        // typed.
        QCOMPARE(view->Course().Lessons().first(), baseKeys + u"B06.txt"_s);
        QVERIFY(view->Run().HasLesson());
        QCOMPARE(view->Run().Caret(), 0);
    }

    // Choosing a folder drops the lesson; Esc in the dialog changes nothing.
    void chosenFolderLeavesNoLesson()
    {
        auto view = std::make_unique<CTypeView>();
        CTypeView* v = view.get();
        auto* commands = new ViewCommands(*v);
        view->resize(560, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        view->StartupLoad();
        const QString before = view->Lesson().file;
        onNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        // Called directly, as this view has no shortcuts; it returns once the handler has closed
        // the dialog.
        QVERIFY(commands->OnCommand(158));
        QCOMPARE(view->Lesson().file, before);

        onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            // On an item without children Left moves to its parent, so this relies on the dialog
            // opening with the current lesson selected.
            QTest::keyClick(dlg->Tree(), Qt::Key_Left); // the lesson's folder
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
        });
        QVERIFY(commands->OnCommand(158));
        QVERIFY(before.endsWith(u".txt"_s));
        // Keeps everything up to and including the last backslash: Data\a\b.txt would give
        // Data\a\.
        QCOMPARE(view->Lesson().file, before.left(before.lastIndexOf(u'\\') + 1));
        QVERIFY(!view->Run().HasLesson());
        QVERIFY(view->Course().Lessons().isEmpty());
        QVERIFY(!view->windowTitle().endsWith(u".txt"_s));
    }

    // The keyboard lights the next key only while there is a lesson: not
    // after a failed load, not after a folder was chosen.
    void keyboardShowsNoKeyWithoutALesson()
    {
        Profile().WriteProfileString(u"ItemInfo", u"FileName", baseKeys + u"B05.txt"_s);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatBaseKey);
        auto view = std::make_unique<CTypeView>();
        CTypeView* v = view.get();
        auto* commands = new ViewCommands(*v);
        view->resize(560, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        view->StartupLoad();
        // -1 stands for no keyboard at all, so a missing keyboard cannot pass for one that shows
        // no key.
        const auto litKeys = [v] {
            const KeyboardModel* keys = v->Run().Keyboard();
            return keys ? keys->TargetCount() : -1;
        };
        QCOMPARE(litKeys(), 1); // f

        QVERIFY(!view->OpenCourseLesson(baseKeys + u"gone.txt"_s));
        QVERIFY(!view->Run().HasLesson());
        QCOMPARE(litKeys(), 0);

        // Opens a lesson again first, so that the 0 after choosing the folder is a change and not
        // left over from the failed load.
        QVERIFY(view->OpenCourseLesson(baseKeys + u"B05.txt"_s));
        QCOMPARE(litKeys(), 1);
        onNextModal([](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            QTest::keyClick(dlg->Tree(), Qt::Key_Left); // the lesson's folder
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
        });
        QVERIFY(commands->OnCommand(158));
        QCOMPARE(view->Lesson().file, baseKeys);
        QCOMPARE(litKeys(), 0);
    }
};

QTEST_MAIN(TestCourseDialog)
#include "tst_coursedialog.moc"
