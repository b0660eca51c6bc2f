/*
 * Opens the main window in this process and checks that its parts work together: gestures on the
 * view, clicks on the control panel, the information panel during typing and the hover tip. Input
 * is sent as mouse and key events, and results are read from the run, from signals, from dialog
 * titles and recorded boxes, or from pixels of the grabbed panel. Dialogs block the call that
 * opens them, so a timer that closes them has to be started before the click. The window keeps its
 * page in the shared profile, which init sets back before each test.
 */
#include "aids/cctrlwnd.h"
#include "aids/cinfownd.h"
#include "aids/ctipwnd.h"
#include "app/ctypeframe.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "res/artwork.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/shippeddictionary.h"
#include "support/signedinlearner.h"
#include "typing/commands.h"
#include "view/ctypeview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Closes the next modal dialog with Esc once it is up and notes its title.
void closeModalWhenUp(QString* title, int triesLeft = 100)
{
    // The timer also fires in the event loop of the dialog itself, which is how Esc gets there
    // while the caller is blocked. With 100 tries left it looks 101 times, 20 ms apart, so for
    // about two seconds.
    QTimer::singleShot(20, qApp, [title, triesLeft] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            *title = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        } else if (triesLeft > 0) {
            // Starts a new timer instead of looping, so the event loop stays free to bring the
            // dialog up.
            closeModalWhenUp(title, triesLeft - 1);
        }
    });
}

// Watches a widget without disturbing it: returning false passes every event on, so the paint
// still happens.
struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison yields 0 or 1, so other events add nothing.
        count += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The main window in this process: the information panel follows the keys,
// and the view's hover tip shows the codes under the pointer.
class TestTypeFrame : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    AnsweringBoxes boxes;

    // The rows share the panel's spare height in nine gaps.
    static int gap(const QImage& panel) { return (panel.height() - 274) / 9; }
    // Cuts one digit or sign out of the clock. For a panel 454 high the gap is (454 - 274) / 9 =
    // 20, so clockTop is 24 + 20 + 7 * 50 = 394 and the glyph starts at 401.
    static QImage clockGlyph(const QImage& panel, int x)
    {
        const int clockTop = 24 + gap(panel) + 7 * (gap(panel) + 30);
        return panel.copy(x, clockTop + 7, Artwork::ClockGlyphWidth, 25);
    }
    // The same cut from the artwork. The format is made equal to that of the grabbed panel, since
    // images in different formats need not compare as equal.
    static QImage stripGlyph(int index)
    {
        return Artwork::Load(Artwork::ClockStrip)
            .copy(index * Artwork::ClockGlyphWidth, 0, Artwork::ClockGlyphWidth, 25)
            .convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(SignInLearnerWithChineseTest(dir));
        QVERIFY(LoadSessionDictionaries());
        MessageBox::SetCurrent(&boxes);
    }

    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void init()
    {
        // A window starts where the profile says, so page and offset go back to 0 or one test's
        // paging would move the next one's start.
        Profile().WriteProfileInt(u"TestExercise", u"CurPage", 0);
        Profile().WriteProfileInt(u"TestExercise", u"CharOffset", 0);
        boxes.texts.clear();
    }

    // The view's own gestures reach the commands the frame wired to it: a
    // double click opens the course, a right click the context menu there.
    void viewGesturesReachItsCommands()
    {
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CTypeView* view = frame.View();
        QString dialog;
        // Armed first: the double click opens a modal dialog and does not return until that is
        // closed.
        closeModalWhenUp(&dialog);
        QTest::mouseDClick(view, Qt::LeftButton, {}, view->rect().center());
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->rect().center());
        QCOMPARE(dialog, u"课程"_s);

        const QPoint at(30, 40);
        // Built by hand so that the local and the global point agree; the menu must open at the
        // global one.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &request);
        QMenu* menu = view->findChild<QMenu*>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), view->mapToGlobal(at));
        // An action carries its command number as data, so the check does not depend on the menu's
        // wording.
        QCOMPARE(menu->actions().first()->data().toInt(), int(CmdPaste));
        menu->close();
    }

    // Real clicks on the control panel's buttons reach the view or the frame.
    void buttons_data()
    {
        // running tells whether a key is typed first, clicks lists panel buttons by index in
        // order, and outcome is the text the test puts together from what happened.
        QTest::addColumn<bool>("running");
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("课程") << false << QList<int>{0} << u"dialog 课程"_s;
        QTest::newRow("视图模式") << false << QList<int>{8} << u"dialog 视图模式"_s;
        QTest::newRow("设置") << false << QList<int>{9} << u"dialog 设置"_s;
        QTest::newRow("关于") << false << QList<int>{13} << u"dialog 关于青禾键苑"_s;
        QTest::newRow("暂停") << true << QList<int>{1} << u"dialog 暂停"_s;
        QTest::newRow("结束") << true << QList<int>{2} << u"dialog 测试结束"_s;
        // Outside a run buttons 1 and 2 must do nothing, which shows as the page still being 0.
        QTest::newRow("暂停 and 结束 wait for a run") << false << QList<int>{1, 2} << u"page 0"_s;
        QTest::newRow("定位页") << false << QList<int>{3} << u"dialog 定位到页"_s;
        QTest::newRow("下一页") << false << QList<int>{7} << u"page 1"_s;
        // Two steps lead to page 2 and button 4 goes back to 0, so the result cannot come from
        // clicks that had no effect on a longer way.
        QTest::newRow("下一页, 首页") << false << QList<int>{7, 7, 4} << u"page 0"_s;
        QTest::newRow("末页, 上一页") << false << QList<int>{5, 6} << u"page last-1"_s;
        QTest::newRow("no paging in a run") << true << QList<int>{7, 5} << u"page 0"_s;
        QTest::newRow("编码查询") << false << QList<int>{10} << u"message 创建进程失败。"_s;
        QTest::newRow("字根表") << false << QList<int>{11} << u"message 创建进程失败。"_s;
        QTest::newRow("个人记录") << false << QList<int>{12} << u"dialog 用户记录"_s;
        QTest::newRow("切换用户") << false << QList<int>{14} << u"switch user"_s;
        QTest::newRow("退出") << false << QList<int>{15} << u"exit"_s;
    }
    void buttons()
    {
        QFETCH(bool, running);
        QFETCH(QList<int>, clicks);
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CTypeView* view = frame.View();
        auto* panel = frame.findChild<CCtrlWnd*>();
        QVERIFY(panel);
        // With two pages the last but one would be page 0, and that outcome could not be told from
        // no paging at all.
        QVERIFY(view->Run().PageCount() > 2);
        QCOMPARE(view->Run().CurrentPage(), 0);
        QSignalSpy switchUser(&frame, &CTypeFrame::SwitchUserRequested);
        QSignalSpy exit(&frame, &CTypeFrame::ExitRequested);
        // The first key starts the run.
        if (running) QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(view->Run().IsRunning(), running);

        QString dialog;
        for (int index : clicks) {
            const QPoint at = panel->Button(index).rect.center();
            // Armed anew for every click, as it cannot be known here which of them opens a dialog.
            closeModalWhenUp(&dialog);
            QTest::mouseMove(panel, at);
            QTest::mouseClick(panel, Qt::LeftButton, {}, at);
        }
        QString outcome;
        // The first match wins: a dialog counts before a message, a message before the signals,
        // and the page is looked at when none of these came.
        if (!dialog.isEmpty())
            outcome = u"dialog "_s + dialog;
        else if (!boxes.texts.isEmpty())
            outcome = u"message "_s + boxes.texts.join(u'|');
        else if (!switchUser.isEmpty())
            outcome = u"switch user"_s;
        else if (!exit.isEmpty())
            outcome = u"exit"_s;
        else if (view->Run().CurrentPage() == view->Run().PageCount() - 2)
            outcome = u"page last-1"_s;
        else
            outcome = u"page %1"_s.arg(view->Run().CurrentPage());
        QTEST(outcome, "outcome");
        QTest::qWait(50); // a modal that never came stops looking
    }

    void panelCountsWhileTyping()
    {
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CTypeView* view = frame.View();
        auto* panel = frame.findChild<CInfoWnd*>();
        QVERIFY(panel);
        QCOMPARE(panel->width(), 200);
        QVERIFY(view->Run().HasLesson());

        const QImage before = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(clockGlyph(before, 52), stripGlyph(Artwork::ClockStop));
        // The counters are painted with the key, before the event loop turns.
        PaintCounter panelPaints;
        // Installed after the first grab and removed before the next one, because grabbing paints
        // the panel too and would be counted.
        panel->installEventFilter(&panelPaints);
        QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(panelPaints.count, 1);
        panel->removeEventFilter(&panelPaints);
        // With the first key this makes 180 characters of 1800, a tenth. Wrong characters count
        // towards progress as well.
        QTest::keyClicks(view, QString(179, u'a')); // wrong characters, a tenth of the text
        QVERIFY(view->Run().IsRunning());
        QCOMPARE(view->Run().TextLength(), 1800);
        QImage after;
        // Grabs again on each try until the panel differs, and keeps the last image for the checks
        // below.
        QTRY_VERIFY((after = panel->grab().toImage().convertToFormat(QImage::Format_RGB32)) !=
                    before);
        QCOMPARE(clockGlyph(after, 52), stripGlyph(Artwork::ClockPlay));
        // The bar shows a tenth: 9 of its 99 inner pixels.
        const int barMiddle = 24 + gap(after) + 15;
        int filled = 0;
        // Columns 52 to 150 are the 99 inner pixels; a tenth of them is 9.9, which is drawn as 9.
        for (int x = 52; x < 151; ++x)
            filled += after.pixel(x, barMiddle) == qRgb(74, 107, 198);
        QCOMPARE(filled, 9);
        frame.close();
    }

    void hoverTipShowsTheCodesUnderThePointer()
    {
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CTypeView* view = frame.View();
        // The tip is tested in a window that is active and a view that has the focus, as it is
        // when a learner rests the pointer.
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        auto* tip = view->findChild<CTipWnd*>();
        QVERIFY(tip);

        const TypingRun& run = view->Run();
        const CHARDATA& cell = run.Cells()[0];
        // Four pixels into the first cell and half a line down, so the point lies on the character
        // 中.
        const QPoint at(cell.x + 4, cell.y + run.Layout().LineHeight() / 2);
        QTest::mouseMove(view, at);
        QTRY_VERIFY(tip->IsShown());
        // The tip begins with the single character under the pointer and ends with the phrase that
        // starts there.
        QCOMPARE(tip->Lines().first(), u"中:K"_s);
        QCOMPARE(tip->Lines().last(), u"中国人民:KLWN"_s);
        // The tip covers the point 20 pixels right of and below the pointer.
        QVERIFY(tip->geometry().contains(view->mapToGlobal(at) + QPoint(20, 20)));

        // Any key press is enough for this step, so Shift is used: it types nothing and leaves the
        // run alone.
        QTest::keyClick(view, Qt::Key_Shift);
        QVERIFY(!tip->IsShown());
        // Resting again where it was shows nothing new; elsewhere off the text neither.
        QTest::mouseMove(view, QPoint(view->width() - 2, view->height() - 2));
        // Gives a tip time to appear before its absence is checked.
        QTest::qWait(HoverWait);
        QVERIFY(!tip->IsShown());
        frame.close();
    }

private:
    // In milliseconds. It must stay longer than the delay before a tip shows, or the check after
    // it would pass too early to mean anything.
    static constexpr int HoverWait = 600;
};

QTEST_MAIN(TestTypeFrame)
#include "tst_typeframe.moc"
