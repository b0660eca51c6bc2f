/*
 * Checks the command table: which commands a given state enables, which keys and panel buttons
 * they hold, and what their menu items say. The rule tests fill a CommandState by hand and pass it
 * to IsCommandEnabled, so they need neither a window nor a lesson. The table test walks Commands()
 * and looks each entry up again through FindCommand. The tests share no state and can run in any
 * order.
 */
#include "typing/commands.h"

#include <QKeySequence>
#include <QSet>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The commands whose enabling follows the run, in the order of the flags
// the rows expect.
constexpr int RunCommands[] = {
    CmdPause,    CmdStop,     CmdGoToPage,         CmdRandomPage,    CmdFirstPage, CmdPreviousPage,
    CmdNextPage, CmdLastPage, CmdCaretToPageStart, CmdPageCharCount, CmdEncoding,  CmdStatistics};

// Gives one digit per entry of RunCommands, in its order, so a mismatch shows by its position
// which command is wrong: index 2 is CmdGoToPage. Reordering or extending that array means
// rewriting the expected digits in every row.
QString flags(const CommandState& state)
{
    QString s;
    for (int id : RunCommands)
        s += IsCommandEnabled(id, state) ? u'1' : u'0';
    return s;
}

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runRules_data()
    {
        QTest::addColumn<bool>("hasLesson");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("caretPast");
        // pause stop | go-to random | first previous next last | caret-to-start | count encoding
        // | statistics
        QTest::addColumn<QString>("enabled");

        QTest::newRow("no lesson")
            << false << false << false << 0 << 0 << false << u"00 00 0000 0 00 1"_s;
        // Pages count from zero: of three, page 0 has nothing before it and page 2 nothing after
        // it.
        QTest::newRow("ready, first of three")
            << true << false << false << 0 << 3 << false << u"00 11 0011 0 11 1"_s;
        QTest::newRow("ready, middle")
            << true << false << false << 1 << 3 << false << u"00 11 1111 0 11 1"_s;
        QTest::newRow("ready, last")
            << true << false << false << 2 << 3 << false << u"00 11 1100 0 11 1"_s;
        // With a single page there is nowhere else to go, so go-to and random are off as well.
        QTest::newRow("ready, one page")
            << true << false << false << 0 << 1 << false << u"00 00 0000 0 11 1"_s;
        QTest::newRow("ready, caret inside the page")
            << true << false << false << 0 << 1 << true << u"00 00 0000 1 11 1"_s;
        // Same page as "ready, middle" and the caret is past the start, yet paging and
        // caret-to-start are off: the run outweighs the place.
        QTest::newRow("running") << true << true << false << 1 << 3 << true
                                 << u"11 00 0000 0 11 0"_s;
        // A paused run can be finished but not paged; the statistics wait
        // until the run under way is over.
        QTest::newRow("paused") << true << false << true << 1 << 3 << true
                                << u"01 00 0000 0 11 0"_s;
    }
    void runRules()
    {
        CommandState state;
        QFETCH(bool, hasLesson);
        QFETCH(bool, running);
        QFETCH(bool, paused);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(bool, caretPast);
        QFETCH(QString, enabled);
        state.hasLesson = hasLesson;
        state.running = running;
        state.paused = paused;
        state.currentPage = page;
        state.pageCount = pages;
        state.caretPastPageStart = caretPast;
        // The spaces only group the digits in the table: "11 00 0000 0 11 0" shrinks to the twelve
        // digits flags() returns. remove() edits the fetched copy, not the row.
        QCOMPARE(flags(state), enabled.remove(u' '));
    }

    void viewRules()
    {
        CommandState state;
        for (int id : {CmdEditNotepad, CmdEditWordPad, CmdEditWord, CmdShowInFileManager})
            QVERIFY(!IsCommandEnabled(id, state));
        QVERIFY(!IsCommandEnabled(CmdToggleKeyboard, state));
        QVERIFY(!IsCommandEnabled(CmdPaste, state)); // no clipboard to ask

        int asked = 0;
        bool text = false;
        // Both locals are captured by reference, so setting text later changes the answer without
        // installing a new callback.
        state.clipboardHasText = [&] {
            ++asked;
            return text;
        };
        QVERIFY(!IsCommandEnabled(CmdPaste, state));
        text = true;
        QVERIFY(IsCommandEnabled(CmdPaste, state));
        // Only the paste rule reads the clipboard.
        for (const CommandInfo& c : Commands())
            if (c.id != CmdPaste) (void)c.IsEnabled(state);
        // The two calls are the two paste checks made since the callback was set; a third would
        // mean another rule had asked.
        QCOMPARE(asked, 2);

        state.lessonNamed = true;
        state.keyboardAvailable = true;
        for (int id :
             {CmdEditNotepad, CmdEditWordPad, CmdEditWord, CmdShowInFileManager, CmdToggleKeyboard})
            QVERIFY(IsCommandEnabled(id, state));

        // The dialogs and programs are always at hand, and so is what the
        // view does not know.
        const CommandState none;
        for (int id :
             std::initializer_list<int>{CmdCourse, CmdViewMode, CmdSettings, CmdChama, CmdZigen,
                                        CmdRecords, CmdAbout, CmdSwitchUser, CmdExit, 12345})
            QVERIFY(IsCommandEnabled(id, none));
    }

    void eachKeyAndButtonOnce()
    {
        // A key bound twice would trigger neither command.
        QSet<int> keys;
        QSet<int> ids, buttons;
        for (const CommandInfo& c : Commands()) {
            QVERIFY2(!ids.contains(c.id), qPrintable(QString::number(c.id)));
            ids.insert(c.id);
            for (const QKeyCombination key : c.keys) {
                // Key_unknown marks an unfilled slot and may repeat, so it has to be skipped
                // before the duplicate check.
                if (key.key() == Qt::Key_unknown) continue;
                // toCombined() packs the modifiers in with the key, so Ctrl+T and a plain T count
                // as different.
                QVERIFY2(!keys.contains(key.toCombined()),
                         qPrintable(QKeySequence(key).toString()));
                keys.insert(key.toCombined());
                QVERIFY(c.keyText);
            }
            // A negative number means the command has no panel button.
            if (c.panelButton >= 0) {
                QVERIFY(!buttons.contains(c.panelButton));
                buttons.insert(c.panelButton);
                QVERIFY(c.panelName && c.keyText);
            }
            // Compares addresses, so FindCommand must return the table's own entry rather than an
            // equal copy.
            QCOMPARE(FindCommand(c.id), &c);
        }
        // Sixteen in two columns and the statistics in the caption strip.
        QCOMPARE(buttons.size(), 17);
        // Seventeen different numbers, none negative and the highest 16, leave no gap: 0 to 16 are
        // each used once.
        QCOMPARE(*std::max_element(buttons.begin(), buttons.end()), 16);
        QCOMPARE(FindCommand(CmdStatistics)->panelButton, 16);
        QCOMPARE(FindCommand(CmdStatistics)->keys[0], QKeyCombination(Qt::CTRL | Qt::Key_T));
        QCOMPARE(FindCommand(CmdStatistics)->MenuText({}), u"学习统计(&T)...\tCtrl + T"_s);
        QCOMPARE(FindCommand(CmdPreviousPage)->keys[1], QKeyCombination(Qt::Key_Left));
        QVERIFY(!FindCommand(12345));
    }

    void keyboardItemNamesWhatItDoes()
    {
        CommandState state;
        const CommandInfo* toggle = FindCommand(CmdToggleKeyboard);
        QCOMPARE(toggle->MenuText(state), u"显示虚拟键盘(&K)"_s);
        state.keyboardShown = true;
        QCOMPARE(toggle->MenuText(state), u"关闭虚拟键盘(&K)"_s);
    }
};

// Runs without a QGuiApplication, so there is no real clipboard here; the paste rule gets its
// answer through the callback.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
