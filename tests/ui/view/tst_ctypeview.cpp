/*
 * Drives a shown typing view with made-up key, input method, wheel and menu events, and checks the
 * run, profile, statistics and messages that result. A test usually names a lesson in the profile
 * with useLesson and then calls makeView, which shows the window and loads that lesson, so
 * settings the load reads have to be written first. The profile is reopened before each test,
 * while the lesson files and the learner's statistics last for the whole case. A dialog blocks the
 * call that opens it, so whatever closes it is set up just before the key that brings it up.
 */
#include "aids/keyboardmodel.h"
#include "common/messagebox.h"
#include "common/optionalmodule.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
#include "results/testoverinfo.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "stats/statisticswindow.h"
#include "stats/statsstore.h"
#include "support/answeringboxes.h"
#include "support/nextmodal.h"
#include "support/signedinlearner.h"
#include "support/sqliteshell.h"
#include "support/utf16file.h"
#include "typing/commands.h"
#include "view/ctypeview.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Closes the next modal dialog (the test-finished dialog) with Esc and
// notes its caption.
void closeNextModal(QString* caption = nullptr)
{
    // The zero timer fires in the next event loop to run, which is the dialog's own. Call this
    // directly before the key that opens the dialog: if no modal window is up when it fires,
    // nothing is closed and the caption stays empty. The string pointed to has to live until then.
    QTimer::singleShot(0, [caption] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            if (caption) *caption = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        }
    });
}

} // namespace

// Files and message boxes are shared by the tests, views are not: each test makes its own, so that
// what is saved on closing and read on opening can be checked as well.
class TestCTypeView : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    AnsweringBoxes boxes;
    QString longText;
    QString chineseText;
    ViewCommands* commands = nullptr; // the last made view's

    // Gives null if the window does not become active, since QVERIFY cannot be used in a function
    // that returns a value; callers check the pointer. Shortcuts and typed keys need the active
    // window and the focus, so both come before the lesson is loaded. The size is fixed first, as
    // the page breaks depend on it.
    std::unique_ptr<CTypeView> makeView()
    {
        auto view = std::make_unique<CTypeView>();
        CTypeView* v = view.get();
        commands = new ViewCommands(*v);
        // Copies the pointer instead of reading the member later, so a view's shortcuts keep going
        // to its own commands after makeView has been called again.
        ViewCommands::AddAccelerators(v, [c = commands](int id) { c->OnCommand(id); });
        view->resize(560, 420);
        view->show();
        if (!QTest::qWaitForWindowActive(v)) return nullptr;
        view->setFocus();
        view->StartupLoad();
        return view;
    }

    // Writes the two entries that StartupLoad reads, so it has no effect on a view already made.
    // The category is stored beside the path and has to suit it, as it decides things such as
    // random test pages and the keyboard.
    void useLesson(const QString& relative, int category)
    {
        Profile().WriteProfileString(u"ItemInfo", u"FileName", relative);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", category);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(SignInLearner(dir));
        MessageBox::SetCurrent(&boxes);
        // The statistics window that Ctrl+T opens is loaded from a module in this folder.
        SetModuleFolder(QStringLiteral(KEYWELL_APP_DIR));
        // 60 times 26 characters make 1560, enough for the four pages and more that the paging and
        // resize tests need at the size makeView sets.
        for (int i = 0; i < 60; ++i)
            longText += u"the quick brown fox jumps "_s;
        WriteUtf16File(NativePath(u"Data\\英文打字\\文章练习\\short.txt"_s), u"ab cd"_s);
        WriteUtf16File(NativePath(u"Data\\英文打字\\文章练习\\long.txt"_s), longText);
        // A capital and a small letter, so that with Caps Lock off the first wants Shift and the
        // second does not, and the other way round with it on.
        WriteUtf16File(NativePath(u"Data\\英文打字\\基本键位\\W.txt"_s), u"Wm"_s);
        QString chinese;
        // 40 times 18 characters, 720 in all. The text is also kept in a member, because the guide
        // test repeats it.
        for (int i = 0; i < 40; ++i)
            chinese += u"我们在这里练习打字，每一页都不一样。"_s;
        chineseText = chinese;
        WriteUtf16File(NativePath(u"Data\\中文测试\\long.txt"_s), chinese);
    }

    // Qt Test calls this before each test function and again before each data row. Messages
    // recorded by one test are thus not counted in the next, and questions get Yes as their
    // answer.
    void init()
    {
        OpenLearnerProfile();
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }

    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // The lesson is "ab cd". One wrong letter is typed and taken back on the way, and the last d
    // ends the run by itself.
    void typesALessonToItsEnd()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->Run().HasLesson());
        QCOMPARE(view->windowTitle(), MessageBox::Title() + u" - [ learner ] - short.txt"_s);

        QTest::keyClicks(view.get(), u"ax"_s);
        QVERIFY(view->Run().IsRunning());
        // A wrong character moves the caret on just as a right one does.
        QCOMPARE(view->Run().Caret(), 2);
        // The wrong character stays marked; backspace takes it back.
        QCOMPARE(view->Run().Cells()[1].typed, u'x');
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QCOMPARE(view->Run().Caret(), 1);
        QCOMPARE(view->Run().BackspaceCount(), 1u);

        QTest::keyClicks(view.get(), u"b c"_s);
        // a, b, the space and c are right. The x that was taken back is not among them.
        QCOMPARE(view->Run().RightCount(), 4u);
        QString caption;
        // The d below finishes the lesson and opens the result dialog inside keyClick, so the
        // closer has to be waiting already. The caption is filled in by the time keyClick returns.
        closeNextModal(&caption);
        QTest::keyClick(view.get(), Qt::Key_D);
        QCOMPARE(caption, u"练习结束"_s);
        QVERIFY(!view->Run().IsRunning());
        for (qsizetype i = 0; i < view->Run().TextLength(); ++i)
            QCOMPARE(view->Run().Cells()[i].typed, view->Run().Cells()[i].target);
    }

    // Every run reaches the learner's statistics with its lesson; Ctrl+T
    // shows them once no run is under way.
    void practiceIsCounted()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        // Other tests add runs to the same learner's statistics, so the test looks at the
        // difference and at the last run.
        const qsizetype before = view->Statistics().Runs({}).size();
        QTest::keyClicks(view.get(), u"ax"_s);
        QVERIFY(!commands->IsCommandEnabled(CmdStatistics));
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QTest::keyClicks(view.get(), u"b c"_s);
        closeNextModal();
        QTest::keyClick(view.get(), Qt::Key_D);
        QVERIFY(!view->Run().IsRunning());

        const QList<StatsRun> runs = view->Statistics().Runs({});
        QCOMPARE(runs.size(), before + 1);
        const StatsRun& run = runs.last();
        QCOMPARE(run.lesson, u"Data\\英文打字\\文章练习\\short.txt"_s);
        QCOMPARE(run.category, int(CatEngText));
        QCOMPARE(run.characters, 5);
        // Errors are what is left at the end of the run, so the corrected x gives 0, while the
        // backspace is still counted.
        QCOMPARE(run.errors, 0);
        QCOMPARE(run.backspaces, 1);
        QVERIFY(run.finished);
        // The miss of b stays in the counts by character although the run itself ends without an
        // error.
        bool missedB = false;
        for (const StatsCharRow& r : view->Statistics().Chars({}))
            missedB |= r.ch == u'b' && r.count.missed > 0;
        QVERIFY(missedB);

        QString title;
        bool emptyShown = true;
        // Visibility has to be read while the window is open; after Esc the label would be hidden
        // in any case.
        onNextModal([&](QWidget* w) {
            title = w->windowTitle();
            emptyShown = w->findChild<QLabel*>(u"empty"_s)->isVisible();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        // The window manager gives the focus back once the dialog has gone.
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        // Returns only when the handler has closed the window, so title and emptyShown are set for
        // the checks below.
        QTest::keyClick(view.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(title, u"学习统计"_s);
        QVERIFY(!emptyShown);
        QVERIFY(boxes.texts.isEmpty());
    }

    // Another program holds the statistics file: the runs wait in memory;
    // the learner is told once while practising, and once more at close,
    // where the last write waits a moment for the lock first.
    void lockedStatisticsAreToldAtClose()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        // Lets go of the view's own hold on the file, so that the shell can lock it and the view
        // has to open it again for its next write.
        view->Statistics().Close();
        SqliteShell shell;
        QVERIFY2(shell.Hold(StatsStore::PathFor(u"learner"_s)),
                 "sqlite3 (scripts/packages.txt) holds the file");
        // Both runs fail to be written, but one message is expected: the second failure stays
        // silent until the program closes.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClicks(view.get(), u"ab c"_s);
            closeNextModal();
            QTest::keyClick(view.get(), Qt::Key_D);
            QVERIFY(!view->Run().IsRunning());
        }
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(u"正被另一个程序使用"_s), qPrintable(boxes.texts[0]));
        // The last attempt to write. It fails too, and its message gives the number of runs still
        // waiting, here 2.
        view->SaveState();
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts[1].contains(u"2 次练习"_s), qPrintable(boxes.texts[1]));
        // Destroying the view after SaveState must not tell the learner a third time.
        view.reset();
        QCOMPARE(boxes.texts.size(), 2);
        // Let go only when the view is gone, so the lock was there for all its attempts to write.
        QVERIFY(shell.Release());
    }

    // A lock that goes while the program closes loses nothing.
    void lockGoneAtCloseLosesNothing()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        const qsizetype before = view->Statistics().Runs({}).size();
        view->Statistics().Close();
        SqliteShell shell;
        // Here the lock is given a time limit and the test does not release it: it has to run out
        // while SaveState is waiting.
        QVERIFY2(shell.Hold(StatsStore::PathFor(u"learner"_s), 1500),
                 "sqlite3 (scripts/packages.txt) holds the file");
        QTest::keyClicks(view.get(), u"ab c"_s);
        closeNextModal();
        QTest::keyClick(view.get(), Qt::Key_D);
        view->SaveState();
        // At most the one while practising; none at close.
        QVERIFY(boxes.texts.size() <= 1);
        // These words belong to the message at close that counts the lost runs, as in "2 次练习" in
        // the test above.
        for (const QString& text : std::as_const(boxes.texts))
            QVERIFY2(!text.contains(u"次练习"_s), qPrintable(text));
        // The view goes before the file is opened a second time, so the run counted below was read
        // from the file and not from the view's memory.
        view.reset();
        StatsStore after(StatsStore::PathFor(u"learner"_s));
        QCOMPARE(after.Runs({}).size(), before + 1);
    }

    // X11 gives Delete and Escape a control character as their text.
    void controlKeysAreNoKeystrokes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << u"\x7f"_s;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << u"\x1b"_s;
        // Sent without a modifier, so the text alone shows that this is no letter. A test of the
        // modifiers would let it through.
        QTest::newRow("Ctrl+A without its modifier") << int(Qt::Key_A) << u"\x01"_s;
    }
    void controlKeysAreNoKeystrokes()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        // Without random pages the test lesson opens at the place stored in the profile, so the
        // caret is known.
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        useLesson(u"Data\\中文测试\\long.txt"_s, CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        const qsizetype caret = view->Run().Caret();
        QTest::sendKeyEvent(QTest::Click, view.get(), Qt::Key(key), text, Qt::NoModifier);
        QVERIFY(!view->Run().IsRunning());
        QCOMPARE(view->Run().Caret(), caret);
        // 0 marks a cell in which nothing has been typed.
        QCOMPARE(view->Run().Cells()[caret].typed, quint16(0));
        // A character key after it is judged as ever.
        QTest::keyClick(view.get(), Qt::Key_A);
        QVERIFY(view->Run().IsRunning());
        QCOMPARE(view->Run().Caret(), caret + 1);
    }

    void inputMethodCommitTypesEachUnit()
    {
        // The third character lies outside the basic plane and takes two UTF-16 units, so the text
        // has 5 units for 4 characters.
        WriteUtf16File(NativePath(u"Data\\中文测试\\han.txt"_s), u"中文𠀀字"_s);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        useLesson(u"Data\\中文测试\\han.txt"_s, CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));
        // One event brings the whole string. It has to be judged unit by unit, as if typed key by
        // key: 1 + 1 + 2 = 4 cells.
        QInputMethodEvent commit;
        commit.setCommitString(u"中文𠀀"_s);
        QApplication::sendEvent(view.get(), &commit);
        // The surrogate pair counts as two code units.
        QCOMPARE(view->Run().Caret(), 4);
        QCOMPARE(static_cast<QWidget*>(view.get())->inputMethodQuery(Qt::ImFont).value<QFont>(),
                 view->ChineseFont());
        const QRect caret =
            static_cast<QWidget*>(view.get())->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The input method places its candidates by this rectangle, so it has to be the caret the
        // view draws.
        QCOMPARE(caret, view->CaretRect());
        QVERIFY(caret.x() > 0);
    }

    void compositionIsShownAtTheCaretAndNeverJudged()
    {
        WriteUtf16File(NativePath(u"Data\\中文测试\\im.txt"_s), u"中文字中文字"_s);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        useLesson(u"Data\\中文测试\\im.txt"_s, CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        QWidget* w = view.get();
        // One character is typed first, so that the composition begins inside the row and not at
        // its start.
        QInputMethodEvent commit;
        commit.setCommitString(u"中"_s);
        QApplication::sendEvent(w, &commit);
        const QImage before = w->grab().toImage();
        const QRect caretBefore = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();

        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::DashUnderline);
        // The format covers both letters. The cursor attribute puts the cursor at 2, behind them,
        // and its length of 1 makes it visible.
        QInputMethodEvent compose(u"ww"_s, {{QInputMethodEvent::TextFormat, 0, 2, underline},
                                            {QInputMethodEvent::Cursor, 2, 1, {}}});
        QApplication::sendEvent(w, &compose);
        QCOMPARE(view->Composition().Text(), u"ww"_s);
        QCOMPARE(view->Run().Caret(), 1);
        QCOMPARE(view->Run().RightCount(), 1u);

        // Drawn at the caret in the typed row; the caret and the candidates
        // follow its cursor; every other pixel stays.
        const QRect box = view->Renderer().PlacePreedit(view->Run(), view->Composition()).Box();
        QCOMPARE(box.topLeft(), caretBefore.topLeft());
        QVERIFY(box.width() > 0);
        const QRect caretNow = w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // With the cursor behind the last letter, the caret moves right by the full width of the
        // composition.
        QCOMPARE(caretNow, caretBefore.translated(box.width(), 0));
        const QImage after = w->grab().toImage();
        // The only area allowed to differ between the two pictures: the composition and the caret
        // behind it.
        const QRect changing = box.united(caretNow);
        int inside = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const bool differs = before.pixel(x, y) != after.pixel(x, y);
                if (changing.contains(x, y))
                    inside += differs;
                else
                    QVERIFY2(!differs, qPrintable(u"pixel %1,%2 changed"_s.arg(x).arg(y)));
            }
        // Shows that something was drawn; without this a composition that is never painted would
        // pass the loop above.
        QVERIFY(inside > 10);

        // A command drops the composition; a commit while its dialog is up
        // is no keystroke.
        QTimer::singleShot(0, [w] {
            QInputMethodEvent late;
            late.setCommitString(u"ww"_s);
            QApplication::sendEvent(w, &late);
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        commands->OnCommand(CmdRecords);
        QVERIFY(view->Composition().IsEmpty());
        QCOMPARE(view->Run().Caret(), 1);
        // The input method gets an empty string, not the lesson text around the caret.
        QCOMPARE(static_cast<QWidget*>(view.get())->inputMethodQuery(Qt::ImSurroundingText),
                 QVariant(QString()));

        // Losing the focus drops it too, and nothing typed then counts.
        QApplication::sendEvent(w, &compose);
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(view->Composition().IsEmpty());
        // Sent straight to the view, so it arrives although another window has the focus, and has
        // to be ignored there.
        QApplication::sendEvent(w, &commit);
        QCOMPARE(view->Run().Caret(), 1);
    }

    // An input method may still commit a composition that the view has dropped. The view has to
    // swallow that one commit and no more: other text, or the same letters from a new composition,
    // are typed as usual.
    void droppedCompositionHandedOverLateIsNotJudged()
    {
        WriteUtf16File(NativePath(u"Data\\中文测试\\im.txt"_s), u"中文字中文字"_s);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        useLesson(u"Data\\中文测试\\im.txt"_s, CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        QWidget* w = view.get();
        // One event carries both parts. Text in preedit starts or changes a composition; an empty
        // preedit ends it.
        const auto send = [w](const QString& commit, const QString& preedit) {
            QInputMethodEvent e(preedit, {});
            e.setCommitString(commit);
            QApplication::sendEvent(w, &e);
        };
        send(u"中"_s, {});
        send({}, u"ww"_s);
        view->DiscardComposition();
        // The input method commits what was dropped, after the fact.
        send(u"ww"_s, {});
        QCOMPARE(view->Run().Caret(), 1);
        // Other text is typed; and once a new composition starts, the same
        // letters committed on purpose count.
        send(u"文"_s, {});
        send({}, u"ww"_s);
        send(u"ww"_s, {});
        // 中 gives 1, the late ww nothing, 文 gives 2 and the second ww gives 4. The last two stand
        // against 字 and 中, so just 2 are right.
        QCOMPARE(view->Run().Caret(), 4);
        QCOMPARE(view->Run().RightCount(), 2u);
    }

    void pagingAllowedBeforeARunAndRefusedDuringOne()
    {
        useLesson(u"Data\\英文打字\\文章练习\\long.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        TypingRun& run = view->Run();
        // The steps below go to pages 1 and 2 and back, so three pages are the least that will do.
        QVERIFY(run.PageCount() >= 3);
        QCOMPARE(run.CurrentPage(), 0);
        QVERIFY(!commands->IsCommandEnabled(CmdPreviousPage));

        QTest::keyClick(view.get(), Qt::Key_Right);
        QCOMPARE(run.CurrentPage(), 1);
        // Turning the page takes the caret along, to the first character of the new page.
        QCOMPARE(run.Caret(), run.PageStart());
        QTest::keyClick(view.get(), Qt::Key_PageDown);
        QCOMPARE(run.CurrentPage(), 2);
        QTest::keyClick(view.get(), Qt::Key_Left);
        QCOMPARE(run.CurrentPage(), 1);
        QTest::keyClick(view.get(), Qt::Key_End);
        QCOMPARE(run.CurrentPage(), run.PageCount() - 1);
        QTest::keyClick(view.get(), Qt::Key_Home);
        QCOMPARE(run.CurrentPage(), 0);

        // A turn of -120 is one notch towards the user and goes one page forward, from 0 to 1.
        QWheelEvent down(QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)), {}, {0, -120},
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &down);
        QCOMPARE(run.CurrentPage(), 1);

        QTest::keyClicks(view.get(), u"th"_s);
        QVERIFY(run.IsRunning());
        const qsizetype caret = run.Caret();
        // The caret is compared as well as the page, since Home, End and the arrows could move it
        // within the page.
        for (Qt::Key key :
             {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End}) {
            QTest::keyClick(view.get(), key);
            QCOMPARE(run.CurrentPage(), 1);
            QCOMPARE(run.Caret(), caret);
        }
        QApplication::sendEvent(view.get(), &down);
        QCOMPARE(run.CurrentPage(), 1);
        QVERIFY(!commands->IsCommandEnabled(CmdGoToPage));
        QVERIFY(!commands->IsCommandEnabled(CmdRandomPage));
        // Ctrl combinations never reach the text.
        QTest::keyClick(view.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(run.Caret(), caret);

        // F4 ends the run; the result dialog is closed.
        closeNextModal();
        // Ends the run before the text is finished. Paging is available again afterwards.
        QTest::keyClick(view.get(), Qt::Key_F4);
        QVERIFY(!run.IsRunning());
        QVERIFY(commands->IsCommandEnabled(CmdNextPage));
    }

    // The view is destroyed at the end of the inner block, in the middle of a run; by then page
    // and caret have to be in the profile. A second view reads them back but does not go on with
    // the run.
    void caretAndPageRestoredWhenReopened()
    {
        useLesson(u"Data\\英文打字\\文章练习\\long.txt"_s, CatEngText);
        {
            auto view = makeView();
            QVERIFY(view);
            QTest::keyClick(view.get(), Qt::Key_Right);
            QTest::keyClick(view.get(), Qt::Key_Right);
            QTest::keyClicks(view.get(), u"the"_s);
            QCOMPARE(view->Run().CurrentPage(), 2);
        }
        QCOMPARE(Profile().GetProfileInt(u"TestExercise", u"CurPage", -1), 2);
        // Counted from the start of the page, not of the text: "the" gives 3.
        QCOMPARE(Profile().GetProfileInt(u"TestExercise", u"CharOffset", -1), 3);
        auto view = makeView();
        QVERIFY(view);
        QCOMPARE(view->Run().CurrentPage(), 2);
        QCOMPARE(view->Run().Caret() - view->Run().PageStart(), 3);
        QVERIFY(!view->Run().IsRunning());
    }

    // The frame sizes the view once the lesson is open; the caret stays on
    // the character it was restored to, a random test page stays as well.
    void resizeKeepsTheCaretOnItsCharacter_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("offset"); // from the restored page's start
        QTest::newRow("restored caret")
            << u"Data\\英文打字\\文章练习\\long.txt"_s << int(CatEngText) << 3;
        // Both rows store offset 3, but a random page is entered at its first character, so here 0
        // is expected.
        QTest::newRow("random test page") << u"Data\\中文测试\\long.txt"_s << int(CatChiTest) << 0;
    }
    void resizeKeepsTheCaretOnItsCharacter()
    {
        QFETCH(QString, lesson);
        QFETCH(int, category);
        QFETCH(int, offset);
        useLesson(lesson, category);
        Profile().WriteProfileInt(u"TestExercise", u"CurPage", 2);
        Profile().WriteProfileInt(u"TestExercise", u"CharOffset", 3);
        auto view = makeView();
        QVERIFY(view);
        const TypingRun& run = view->Run();
        QVERIFY(run.PageCount() > 3);
        QCOMPARE(run.Caret() - run.PageStart(), offset);
        const qsizetype caret = run.Caret();
        const int page = run.CurrentPage();
        // First a larger size, which may break the pages elsewhere, then the one makeView set, at
        // which the old page number must come back.
        for (const QSize size : {QSize(600, 440), QSize(560, 420)}) {
            view->resize(size);
            // The window system may apply the new size later, so this waits until the view has it.
            QTRY_COMPARE(view->size(), size);
            QCOMPARE(run.Caret(), caret);
            // With no run under way the run would start at the caret, so the two have to stay
            // together through a relayout.
            QCOMPARE(run.RunStart(), caret);
        }
        // Back at the first size, the page is the one it was.
        QCOMPARE(run.CurrentPage(), page);
        QCOMPARE(run.Caret() - run.PageStart(), offset);
        // So does a relayout for another reason: a dropped picture, new
        // spacing, another view mode.
        view->Relayout();
        QCOMPARE(run.Caret(), caret);
        QCOMPARE(run.CurrentPage(), page);
    }

    // A new learner reads the guide from its start; once they have typed in
    // it, it is a test with random pages like the others.
    void guideStartsAtItsFirstPage()
    {
        const QString guide = NativePath(u"Data\\中文测试\\如何使用.txt"_s);
        WriteUtf16File(guide, chineseText.repeated(5));
        // Removes the guide even when a failed check returns early, so that tests which expect
        // other lessons do not find it.
        const auto removeGuide = qScopeGuard([&guide] { QFile::remove(guide); });
        {
            auto view = makeView(); // a fresh learner's settings
            QVERIFY(view);
            QCOMPARE(view->Lesson().file, u"Data\\中文测试\\如何使用.txt"_s);
            QVERIFY(view->Run().PageCount() > 10);
            QCOMPARE(view->Run().CurrentPage(), 0);
            QCOMPARE(view->Run().Caret(), 0);
            // Opened again without typing, it still starts there.
            for (int i = 0; i < 10; ++i) {
                // With more than ten pages, a random choice would hardly give page 0 ten times in
                // a row, so this shows that none is made.
                QVERIFY(view->OpenLesson(NativePath(view->Lesson().file), true));
                QCOMPARE(view->Run().CurrentPage(), 0);
            }
            // A single keystroke is enough to count the guide as typed in.
            QTest::keyClick(view.get(), Qt::Key_A);
            QVERIFY(view->Run().IsRunning());
        }
        QCOMPARE(Profile().GetProfileInt(u"ItemInfo", u"GuideTyped", 0), 1);
        Profile().SetFile(NativePath(u"Users\\learner.tcfg"_s));
        auto view = makeView();
        QVERIFY(view);
        bool moved = view->Run().CurrentPage() != 0;
        // One random choice may well be page 0, so it is repeated. With more than ten pages, 50
        // such results in a row are as good as impossible.
        for (int i = 0; i < 50 && !moved; ++i) {
            QVERIFY(view->OpenLesson(NativePath(view->Lesson().file), true));
            moved = view->Run().CurrentPage() != 0;
        }
        QVERIFY(moved);
    }

    // The key picture shows which Shift was held for a wrong keystroke.
    void typedShiftIsTheOnePressed()
    {
        useLesson(u"Data\\英文打字\\基本键位\\W.txt"_s, CatBaseKey);
        auto view = makeView();
        QVERIFY(view);
        const struct
        {
            // Qt reports both Shift keys as Qt::Key_Shift, so the native codes in the event are
            // what tells left from right.
            quint32 keysym, keycode;
            int shown;
        } shifts[] = {{0xffe2, 62, KeyboardModel::RightShiftKey},
                      {0xffe1, 50, KeyboardModel::LeftShiftKey}};
        for (const auto& shift : shifts) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, shift.keycode,
                            shift.keysym, 0);
            QApplication::sendEvent(view.get(), &press);
            // F for the target W: wrong, the keyboard marks what was typed.
            QKeyEvent f(QEvent::KeyPress, Qt::Key_F, Qt::ShiftModifier, 41, 0x46, 0, u"F"_s);
            QApplication::sendEvent(view.get(), &f);
            // Releases the key, so that the second pass does not start with the other Shift still
            // held.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, shift.keycode,
                              shift.keysym, 0);
            QApplication::sendEvent(view.get(), &release);
            const KeyboardModel* keys = view->Run().Keyboard();
            QVERIFY(keys);
            QCOMPARE(keys->TypedKey(), int('F'));
            QCOMPARE(keys->TypedShift(), shift.shown);
        }
    }

    // Where no X server tells (Wayland), the key events say whether Caps
    // Lock is on, and the keyboard asks for Shift accordingly: a learner
    // who presses what it shows is judged right.
    void capsLockFromKeyEvents()
    {
        useLesson(u"Data\\英文打字\\基本键位\\W.txt"_s, CatBaseKey); // "Wm"
        auto view = makeView();
        QVERIFY(view);
        const KeyboardModel* keys = view->Run().Keyboard();
        QVERIFY(keys);
        // Either Shift will do: the test is about whether one is asked for, not which.
        const auto shiftWanted = [keys] {
            const int key = keys->TargetShift();
            return key == KeyboardModel::LeftShiftKey || key == KeyboardModel::RightShiftKey;
        };
        // W with Caps Lock off: Shift.
        QVERIFY(shiftWanted());
        // The two values are the native modifiers of press and release. The press still carries
        // the state from before the key took effect, so the new state is first seen in the
        // release: caps(0, 0x2) turns the lock on and caps(0x2, 0) turns it off.
        const auto caps = [&view](quint32 before, quint32 after) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, 66, 0xffe5, before);
            QApplication::sendEvent(view.get(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier, 66, 0xffe5,
                              after);
            QApplication::sendEvent(view.get(), &release);
        };
        caps(0, 0x2);
        // The target is still the capital W, which Caps Lock now gives by itself.
        QVERIFY(!shiftWanted());
        // W as Caps Lock gives it, without Shift: right, and m now wants Shift.
        QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 25, 0x57, 0x2, u"W"_s);
        QApplication::sendEvent(view.get(), &w);
        QCOMPARE(view->Run().Caret(), 1);
        QCOMPARE(view->Run().Cells()[0].typed, view->Run().Cells()[0].target);
        QVERIFY(shiftWanted());
        // No character is typed in between, so the release alone has to bring the keyboard up to
        // date for the m.
        caps(0x2, 0);
        QVERIFY(!shiftWanted());
    }

    // The caret blinks at the platform's flash time and shows whenever it
    // moves; a flash time of 0 keeps it steady.
    void caretBlinks()
    {
        QStyleHints* hints = QGuiApplication::styleHints();
        const int flash = hints->cursorFlashTime();
        // The flash time belongs to the whole application; it is put back even when a check fails,
        // so that later tests do not blink at another rate.
        const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flash); });
        hints->setCursorFlashTime(200);
        useLesson(u"Data\\英文打字\\文章练习\\long.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        // Takes a picture of the view and looks at the pixel in the middle of the caret, which has
        // the text colour while the caret is shown.
        const auto caretShown = [&view] {
            const QRect caret = view->CaretRect();
            return QColor(view->grab().toImage().pixel(caret.center())) ==
                   view->Renderer().TextColor();
        };
        // Off, on and off again: one change could be a caret that just went out. The last wait
        // also leaves the caret hidden, so that the keystroke below has something to bring back.
        QTRY_VERIFY_WITH_TIMEOUT(!caretShown(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(caretShown(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(!caretShown(), 2000);
        // A keystroke shows it at once, on the next character.
        QTest::keyClick(view.get(), Qt::Key_T);
        QVERIFY(caretShown());
        QCOMPARE(view->Run().Caret(), 1);

        // Takes effect at once: the caret is shown whatever half of its blink it was in.
        hints->setCursorFlashTime(0);
        QVERIFY(caretShown());
        // Longer than a blink: the caret never goes.
        QVERIFY(!QTest::qWaitFor([&] { return !caretShown(); }, 300));
    }

    void contextMenuTextsAndEnabling()
    {
        useLesson(u"Data\\英文打字\\文章练习\\long.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        // An empty clipboard makes the paste item unavailable; the end of the test fills it again.
        QApplication::clipboard()->clear();
        // A request from the keyboard has no mouse position, so (-1, -1) must not be used as a
        // place for the menu.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(-1, -1), QPoint(-1, -1));
        QApplication::sendEvent(view.get(), &request);
        QMenu* menu = view->findChild<QMenu*>();
        QVERIFY(menu);
        // The menu opens without blocking sendEvent, so it can be looked up as a child of the view
        // and waited for.
        QTRY_VERIFY(menu->isVisible());
        // Opened from the keyboard: at the view's centre.
        QCOMPARE(menu->pos(), view->mapToGlobal(view->rect().center()));
        QStringList texts;
        QList<bool> enabled;
        for (QAction* a : menu->actions()) {
            texts.append(a->isSeparator() ? u"—"_s : a->text());
            // Separators are taken along, so that positions match the texts: the three false
            // entries expected below are 0, paste, 3, the keyboard, and 9, the caret to the page
            // start.
            enabled.append(a->isEnabled());
        }
        // The item that counts characters shows the current page and not the whole lesson, so its
        // number depends on the layout.
        const qsizetype onPage = view->Run().PageEnd() - view->Run().PageStart();
        const QStringList expected = {
            u"粘贴文本(&V)...\tCtrl + V"_s,  u"—"_s, u"视图模式(&X)...\tCtrl + E"_s,
            u"显示虚拟键盘(&K)"_s,           u"—"_s, u"编辑文件用(&Q)"_s,
            u"在资源管理器中定位文件(&E)"_s, u"—"_s, u"产生随机页(&R)"_s,
            u"定位光标到页开始处(&S)"_s,     u"—"_s, u"本页字符个数: %1"_s.arg(onPage),
            u"文件编码类型: Unicode"_s,      u"—"_s, u"学习统计(&T)...\tCtrl + T"_s};
        QCOMPARE(texts, expected);
        // No clipboard text, no keyboard in this category, caret at the page start.
        QCOMPARE(enabled, (QList<bool>{false, true, true, false, true, true, true, true, true,
                                       false, true, true, true, true, true}));
        menu->close();
        delete menu;

        // A run makes the paging items unavailable.
        QTest::keyClicks(view.get(), u"th"_s);
        for (int id : {CmdRandomPage, CmdCaretToPageStart, CmdGoToPage})
            QVERIFY(!commands->IsCommandEnabled(id));
        QVERIFY(commands->IsCommandEnabled(CmdPause));
        // Pasting depends on the clipboard and not on the run, so it becomes available while one
        // is under way.
        QApplication::clipboard()->setText(u"pasted"_s);
        QVERIFY(commands->IsCommandEnabled(CmdPaste));
    }

    void outsideProgramsThatCannotStart()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        // The scratch program folder holds neither chama nor zigen.
        QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        // Each of the two shortcuts gives one message of its own, and neither key reaches the text
        // to start a run.
        QTest::keyClick(view.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(boxes.texts, (QStringList{u"创建进程失败。"_s, u"创建进程失败。"_s}));
        QVERIFY(!view->Run().IsRunning());
    }

    // The two cases differ: an empty file stays the current lesson, is marked in the caption and
    // brings no message; a missing one brings one message and leaves just its folder.
    void missingAndEmptyLessons()
    {
        WriteUtf16File(NativePath(u"Data\\英文打字\\文章练习\\empty.txt"_s), QString());
        useLesson(u"Data\\英文打字\\文章练习\\empty.txt"_s, CatEngText);
        {
            // This view is gone before the next useLesson, so nothing it saves on closing can
            // replace the new entry.
            auto view = makeView();
            QVERIFY(view);
            QVERIFY(!view->Run().HasLesson());
            QVERIFY(view->windowTitle().endsWith(u" - empty.txt [ 空文件 ]"_s));
            QVERIFY(boxes.texts.isEmpty());
        }
        useLesson(u"Data\\英文打字\\文章练习\\gone.txt"_s, CatEngText);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(!view->Run().HasLesson());
        // The file names only its folder now.
        QCOMPARE(view->Lesson().file, u"Data\\英文打字\\文章练习\\"_s);
        QCOMPARE(view->windowTitle(), MessageBox::Title() + u" - [ learner ]"_s);
        QCOMPARE(boxes.texts.size(), 1);
    }

    // Without AutoLoadLastFile no lesson is open: the caption names none.
    void captionNamesNoLessonUntilOneIsOpened()
    {
        useLesson(u"Data\\英文打字\\文章练习\\short.txt"_s, CatEngText);
        // StartupLoad then leaves the lesson closed but still knows its path, which the test uses
        // further down to open it.
        Profile().WriteProfileInt(u"TestExercise", u"AutoLoadLastFile", 0);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(!view->Run().HasLesson());
        QCOMPARE(view->windowTitle(), MessageBox::Title() + u" - [ learner ]"_s);
        QVERIFY(view->OpenLesson(NativePath(view->Lesson().file), true));
        QCOMPARE(view->windowTitle(), MessageBox::Title() + u" - [ learner ] - short.txt"_s);
    }

    // A lesson an editor here wrote: UTF-8 without a byte-order mark.
    void utf8WithoutMarkIsRead()
    {
        QFile file(NativePath(u"Data\\中文测试\\utf8.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written as plain bytes, since WriteUtf16File would use another encoding. toUtf8 adds no
        // mark, so the view has to tell the encoding from the content.
        file.write(u"中文练习\n第二行"_s.toUtf8());
        file.close();
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        useLesson(u"Data\\中文测试\\utf8.txt"_s, CatChiTest);
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->Run().HasLesson());
        QCOMPARE(view->EncodingName(), u"UTF-8"_s);
        QString targets;
        // The first four cells are the first line. Read in another encoding, the same bytes would
        // give other characters here.
        for (qsizetype i = 0; i < 4; ++i)
            targets += QChar(view->Run().Cells()[i].target);
        QCOMPARE(targets, u"中文练习"_s);
    }
};

// Supplies main with a QApplication, which the widgets need. As the class with Q_OBJECT stands in
// a source file, its moc output has to be included after it.
QTEST_MAIN(TestCTypeView)
#include "tst_ctypeview.moc"
