// Ctrl+S in the main window: the sheet 设置 driven by keys, and what its OK
// and its Cancel leave behind in the view and the frame.
#include "aids/cctrlwnd.h"
#include "aids/keyboardmodel.h"
#include "app/ctypeframe.h"
#include "classroom/classlink.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/cfileseldlg.h"
#include "lessons/lessoncategory.h"
#include "settings/cclasspage.h"
#include "settings/cconfigsheet.h"
#include "settings/ctestexercisepage.h"
#include "settings/cwindowspage.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/nextmodal.h"
#include "support/shippeddictionary.h"
#include "support/signedinlearner.h"
#include "support/utf16file.h"
#include "view/ctypeview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Presses a mnemonic and waits for the click it makes a moment later.
bool pressMnemonic(QWidget* sheet, Qt::Key key, QAbstractButton* button)
{
    // The wait runs the event loop, which the delayed click needs. It gives up with false after a
    // timeout; callers go by the state they check later.
    QTest::keyClick(sheet, key, Qt::AltModifier);
    return QTest::qWaitFor([button] { return button->isChecked(); });
}

// The key goes to whichever widget has the focus, as a learner's would, so the focus must already
// be inside the sheet.
void nextPage()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
}

// Lesson names as the profile stores them, with backslashes and relative to the program folder;
// NativePath turns them into real paths when initTestCase writes the files.
const QString han = u"Data\\中文测试\\han.txt"_s;
const QString zigen = u"Data\\五笔打字\\五笔基础86版\\字根练习\\z.txt"_s;
const QString digits = u"Data\\英文打字\\数字键位\\d.txt"_s;
const QString keys = u"Data\\英文打字\\基本键位\\k.txt"_s;

} // namespace

// Lets CodeType be a column type in the test data.
Q_DECLARE_METATYPE(CodeType)

class TestSettingsCommand : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    AnsweringBoxes boxes;

    // Sets up what the next window will start with, so call it before openFrame. The file and the
    // category must belong together. Sheet page 0 is the interface page, 1 the practice page and 2
    // the window page.
    void useLesson(const QString& file, int category, int sheetPage)
    {
        // Opened first, so that the values below go into the learner's profile.
        OpenLearnerProfile();
        Profile().WriteProfileString(u"ItemInfo", u"FileName", file);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", category);
        // With a random page the run could start anywhere, and the checks on the first character,
        // 中, would no longer hold.
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        Profile().WriteProfileInt(u"ConfigSheet", u"CurPage", sheetPage);
    }

    // Returns null when the window does not become active, since QVERIFY cannot be used in a
    // function that returns a value; callers check the result.
    static std::unique_ptr<CTypeFrame> openFrame()
    {
        auto frame = std::make_unique<CTypeFrame>();
        frame->show();
        // QApplication::focusWidget() is null without an active window, and the tests send many of
        // their keys there.
        if (!QTest::qWaitForWindowActive(frame.get())) return nullptr;
        frame->View()->setFocus();
        return frame;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(SignInLearner(dir));
        QVERIFY(LoadSessionDictionaries());
        // Six characters repeated 50 times give 300, and the first is 中, whose codes the
        // dictionary tests look up.
        WriteUtf16File(NativePath(han), u"中国人民万岁"_s.repeated(50));
        WriteUtf16File(NativePath(zigen), u"王土大木"_s);
        WriteUtf16File(NativePath(digits), u"123 456 789"_s);
        WriteUtf16File(NativePath(keys), u"asdf jkl;"_s);
        OpenLearnerProfile(false);
        MessageBox::SetCurrent(&boxes);
    }

    // Drops the global pointer while the boxes it points to still exist.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void init()
    {
        boxes.texts.clear();
        // Restores the answer as well, in case a test chose another.
        boxes.answer = QMessageBox::Yes;
    }

    // The class page joins the class at OK: the view's runs go to that
    // server from then on; emptied, it leaves the class again.
    void classPageJoinsAndLeaves()
    {
        useLesson(han, CatChiTest, CConfigSheet::ClassPage);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        QVERIFY(!view->Class());

        // Guards against a test that passes because the sheet never opened: the handler below sets
        // it, and it is checked once the key has returned.
        bool seen = false;
        // Has to be armed before Ctrl+S. The sheet is modal, so that key press does not return
        // until the handler has closed the sheet.
        onNextModal([&seen](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            seen = true;
            // Alt with S, D and C moves the focus to the server, database and class name fields,
            // and the text then goes to whatever has the focus.
            QTest::keyClick(sheet, Qt::Key_S, Qt::AltModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"127.0.0.1"_s);
            QTest::keyClick(sheet, Qt::Key_D, Qt::AltModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"school"_s);
            QTest::keyClick(sheet, Qt::Key_C, Qt::AltModifier);
            // Chinese text has no keys of its own, so it arrives as an input method would deliver
            // it, in one commit.
            QInputMethodEvent commit;
            commit.setCommitString(u"三年二班"_s);
            QApplication::sendEvent(QApplication::focusWidget(), &commit);
            // Return stands for OK and closes the sheet; the values are checked after that.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(seen);
        QVERIFY(view->Class());
        QCOMPARE(view->Class()->Server().host, u"127.0.0.1"_s);
        QCOMPARE(view->Class()->Server().database, u"school"_s);
        QCOMPARE(view->Class()->Server().className, u"三年二班"_s);
        QCOMPARE(view->Settings().classroom.className, u"三年二班"_s);

        // Kept in the settings: the next window is in the class too.
        frame.reset();
        frame = openFrame();
        QVERIFY(frame);
        view = frame->View();
        QVERIFY(view->Class());
        QCOMPARE(view->Class()->Server().className, u"三年二班"_s);
        // Still true from the first sheet, so it must be cleared or the second check would prove
        // nothing.
        seen = false;
        onNextModal([&seen](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            // The page shows the class joined.
            seen = sheet->Class()->ClassName()->text() == u"三年二班"_s;
            QTest::keyClick(sheet, Qt::Key_C, Qt::AltModifier);
            // Selects the whole name and deletes it, leaving the field empty for OK.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(seen);
        // Server and database were not touched: an empty class name is enough to leave the class.
        QVERIFY(!view->Class());
        QVERIFY(!view->Settings().classroom.IsSet());
    }

    // Opening the sheet in a run, changing things and cancelling changes
    // nothing: the typed characters stay and the run goes on.
    void cancelKeepsTheRun()
    {
        useLesson(han, CatChiTest, 0);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        // Taken before the sheet opens, to show afterwards that choosing another layout and
        // cancelling moved nothing.
        const QRect viewAt = view->geometry();
        // Two characters in one commit and then the key x put the caret at 3, with x in cell 2.
        // The wrong character is there on purpose, as it must survive the sheet too.
        QInputMethodEvent commit;
        commit.setCommitString(u"中国"_s);
        QApplication::sendEvent(view, &commit);
        QTest::keyClick(view, Qt::Key_X);
        QVERIFY(view->Run().IsRunning());

        bool seen = false;
        onNextModal([&seen](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            seen = true;
            // The sheet opened at page 0: one step leads to the practice page, the next to the
            // window page.
            nextPage();
            pressMnemonic(sheet, Qt::Key_W, sheet->Practice()->Wubi98());
            nextPage();
            pressMnemonic(sheet, Qt::Key_L, sheet->Windows()->ViewLeft());
            // Esc cancels, so both radio buttons pressed above must be forgotten.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(seen);
        QVERIFY(view->Run().IsRunning());
        QCOMPARE(view->Run().Caret(), 3);
        QCOMPARE(view->Run().Cells()[2].typed, u'x');
        QCOMPARE(view->Settings().practice.codeType, CodeType::Wubi86);
        QCOMPARE(frame->LayoutMode(), 0);
        QCOMPARE(view->geometry(), viewAt);
        // The page last shown is remembered even after Cancel: opened at 0 and turned twice, it is
        // 2.
        QCOMPARE(Profile().GetProfileInt(u"ConfigSheet", u"CurPage", -1), 2);
        // Takes the x away, from 3 back to 2, which shows that the run still accepts keys and was
        // not just left on display.
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(view->Run().Caret(), 2);
        frame->close();
    }

    // The control panel's 设置 opens the same sheet; OK with the window
    // layout and Wubi 98 moves the children at once and looks codes up in
    // the 98 dictionary; both reach the settings file when the window closes.
    void okMovesTheWindowsAndSwitchesTheDictionary()
    {
        useLesson(han, CatChiTest, 1);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        auto* panel = frame->findChild<CCtrlWnd*>();
        const QRect viewAt = view->geometry();
        // In layout 0 the panel stands on the left, so the view begins 203 pixels and one gap from
        // the edge.
        QCOMPARE(viewAt.x(), 203 + CTypeFrame::Gap);
        // The checks compare pointers to entries, not code texts, so they tell the dictionaries
        // apart even where both give the same code.
        const DT* wubi86 = Session::Dict(Session::Wubi86).Find(u"中");
        const DT* wubi98 = Session::Dict(Session::Wubi98).Find(u"中");
        QVERIFY(wubi86 && wubi98);
        QCOMPARE(view->Run().Code(0), wubi86);

        onNextModal([](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            pressMnemonic(sheet, Qt::Key_W, sheet->Practice()->Wubi98());
            nextPage();
            pressMnemonic(sheet, Qt::Key_L, sheet->Windows()->ViewLeft());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        // Button 9 is 设置. The click goes to the middle of its rectangle within the panel, after a
        // move that brings the pointer there.
        const QPoint at = panel->Button(9).rect.center();
        QTest::mouseMove(panel, at);
        QTest::mouseClick(panel, Qt::LeftButton, {}, at);

        QCOMPARE(frame->LayoutMode(), 1);
        // The view takes the place the panel gave up, 203 pixels further left, and keeps its size.
        QCOMPARE(view->geometry(), viewAt.translated(-203, 0));
        // right() of a QRect is its last pixel, x + width - 1, so the 1 is added to reach the
        // first pixel past the view before the gap.
        QCOMPARE(panel->x(), view->geometry().right() + 1 + CTypeFrame::Gap);
        QCOMPARE(view->Settings().practice.codeType, CodeType::Wubi98);
        QCOMPARE(view->Run().Code(0), wubi98);
        // Ordinary Chinese text can be typed in either version, so the lesson stays open and no
        // box appears; a radical practice behaves otherwise, as a later test shows.
        QVERIFY(view->Run().HasLesson());
        QCOMPARE(view->Lesson().category, int(CatChiTest));
        QVERIFY(boxes.texts.isEmpty());
        frame->close();
        // Closed and destroyed before the profile is read, so that what the window saves on its
        // way out is there.
        frame.reset();
        QCOMPARE(Profile().GetProfileInt(u"TestExercise", u"CodeType", -1), 1);
        QCOMPARE(Profile().GetProfileInt(u"MainWnd", u"LayoutMode", -1), 1);
    }

    // Pinyin is a choice of its own: codes and the panel's type come from
    // the pinyin dictionary at once, and the file keeps 2.
    void pinyinCanBeChosen()
    {
        useLesson(han, CatChiTest, 1);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        const DT* pinyin = Session::Dict(Session::Pinyin).Find(u"中");
        QVERIFY(pinyin);
        // A check on the starting point: if the code came from the pinyin dictionary already, the
        // comparison after OK would say nothing.
        QVERIFY(view->Run().Code(0) != pinyin);

        onNextModal([](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            pressMnemonic(sheet, Qt::Key_P, sheet->Practice()->Pinyin());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(view->Settings().practice.codeType, CodeType::Pinyin);
        QCOMPARE(view->Run().Code(0), pinyin);
        // The type shown in the status texts must follow the dictionary, not just the codes.
        QCOMPARE(view->Run().StatusTexts()[5], u"类型: 全拼"_s);
        QVERIFY(boxes.texts.isEmpty());
        frame->close();
        frame.reset();
        QCOMPARE(Profile().GetProfileInt(u"TestExercise", u"CodeType", -1), 2);
    }

    // A radical practice of the other version, or with pinyin, cannot go on:
    // the view leaves for the Chinese test folder, says why and opens the
    // course dialog.
    void newVersionInARadicalPracticeAsksForALesson_data()
    {
        // The key is stored as int and cast back to Qt::Key on use. The two messages differ in one
        // word: a change between Wubi versions speaks of the Wubi type, a change to pinyin of the
        // code type.
        QTest::addColumn<int>("key");
        QTest::addColumn<CodeType>("chosen");
        QTest::addColumn<QString>("message");
        QTest::newRow("Wubi 98") << int(Qt::Key_W) << CodeType::Wubi98
                                 << u"你更改了五笔类型，请重新选择练习文件。"_s;
        QTest::newRow("pinyin") << int(Qt::Key_P) << CodeType::Pinyin
                                << u"你更改了编码类型，请重新选择练习文件。"_s;
    }
    void newVersionInARadicalPracticeAsksForALesson()
    {
        QFETCH(int, key);
        QFETCH(CodeType, chosen);
        QFETCH(QString, message);
        // The category ties this lesson to Wubi 86, so either choice in the rows makes it
        // unusable.
        useLesson(zigen, CatZigen86, 1);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        QVERIFY(view->Run().HasLesson());
        // Puts a lesson into the course, so that finding it empty at the end shows it was cleared
        // and not empty all along.
        view->Course().SetCourse({zigen});
        boxes.texts.clear();

        QString course;
        onNextModal([&course, key, chosen](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            CTestExercisePage* page = sheet->Practice();
            pressMnemonic(sheet, Qt::Key(key),
                          chosen == CodeType::Pinyin ? page->Pinyin() : page->Wubi98());
            // Armed inside the first handler and before Return, because OK leads on to the course
            // dialog before the outer key press returns.
            onNextModal([&course](QWidget* next) { course = next->windowTitle(); });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

        // The whole list is compared, so a second box would fail the test as well.
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(boxes.lastIcon, QMessageBox::Information);
        QCOMPARE(course, u"课程"_s);
        QCOMPARE(view->Lesson().category, int(CatChiTest));
        // A folder with no file name after the last backslash: the place is chosen but no lesson
        // is, which is why HasLesson() is false below.
        QCOMPARE(view->Lesson().file, u"Data\\中文测试\\"_s);
        QVERIFY(!view->Run().HasLesson());
        QVERIFY(view->Course().Lessons().isEmpty());
        QCOMPARE(view->Settings().practice.codeType, chosen);
        // The view now stands in the Chinese test folder, where text comes through an input
        // method, so it has to accept one.
        QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));
        frame->close();
    }

    // The number drill changes its keyboard at once; elsewhere the new
    // choice waits until the drill is entered.
    // The interface page's OK reaches the running view at once: a scheme
    // repaints its background, a larger size makes taller lines.
    void lookTakesEffectAtOnce()
    {
        useLesson(han, CatChiTest, 0);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        const int lineHeight = view->Run().Layout().LineHeight();
        const QPoint corner(6, view->height() - 6); // inside the frame, below the text
        // The corner must not be white at first, or the white expected after the change would
        // prove nothing.
        QVERIFY(view->grab().toImage().pixel(corner) != qRgb(255, 255, 255));
        bool shown = false;
        onNextModal([&](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            shown = true;
            QTest::keyClick(sheet, Qt::Key_Z, Qt::AltModifier); // the scheme list
            // One step down the list picks the scheme whose name is checked at the end.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(sheet, Qt::Key_H, Qt::AltModifier); // the size
            QWidget* focus = QApplication::focusWidget();
            // The focus may rest on the combo box or on the line edit inside it, so both cases
            // lead to the same editor.
            auto* box = qobject_cast<QComboBox*>(focus);
            QLineEdit* size = box ? box->lineEdit() : qobject_cast<QLineEdit*>(focus);
            QVERIFY(size);
            // Selecting all makes 28 replace the old size instead of being added to its digits.
            size->selectAll();
            QTest::keyClicks(size, u"28"_s);
            // Return goes first to the size field and then to the sheet itself, where it means OK.
            QTest::keyClick(size, Qt::Key_Return);
            QTest::keyClick(sheet, Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(shown);
        QCOMPARE(view->grab().toImage().pixel(corner), qRgb(255, 255, 255));
        QVERIFY(view->Run().Layout().LineHeight() > lineHeight);
        QCOMPARE(Profile().GetProfileString(u"InterFace"_s, u"ColorSolutionName"_s, {}),
                 u"方案2 - 白底黑字"_s);
    }

    // Both rows make the same choice. In the number drill the kind turns from KbNumber to
    // KbEnglish; in the base keys it is KbEnglish before and after, and there the test also wants
    // the same object.
    void numberKeyboard_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("kindBefore");
        QTest::addColumn<int>("kindAfter");
        QTest::newRow("in the number drill")
            << digits << int(CatNumKey) << int(KbNumber) << int(KbEnglish);
        QTest::newRow("in the base keys")
            << keys << int(CatBaseKey) << int(KbEnglish) << int(KbEnglish);
    }
    void numberKeyboard()
    {
        QFETCH(QString, file);
        QFETCH(int, category);
        useLesson(file, category, 1);
        auto frame = openFrame();
        QVERIFY(frame);
        CTypeView* view = frame->View();
        // Kept to compare addresses later. Its kind is read now, since the drill may replace the
        // object when OK is pressed.
        const KeyboardModel* before = view->Run().Keyboard();
        QVERIFY(before);
        QTEST(before->Kind(), "kindBefore");

        onNextModal([](QWidget* w) {
            auto* sheet = qobject_cast<CConfigSheet*>(w);
            if (!sheet) return;
            pressMnemonic(sheet, Qt::Key_M, sheet->Practice()->MainKeys());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        // The setting is taken in both rows, even where the keyboard on show does not change.
        QCOMPARE(view->Settings().practice.numKbType, 1);
        QVERIFY(view->Run().Keyboard());
        QTEST(view->Run().Keyboard()->Kind(), "kindAfter");
        // Outside the drill the keyboard was not rebuilt.
        if (category != CatNumKey) QCOMPARE(view->Run().Keyboard(), before);
        frame->close();
    }
};

QTEST_MAIN(TestSettingsCommand)
#include "tst_settingscommand.moc"
