/*
 * Drives the dialog shown at the end of a typing run, and the wrong-character dialog it opens,
 * with simulated keys. runInfo describes the run, three dictionaries loaded once in initTestCase
 * supply the codes, and user files go below a temporary program folder. Save requests are caught
 * by a replacement MessageBox, which must be installed before the key that triggers the save.
 * Tests that press mnemonics first wait until the dialog is the active window.
 */
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "results/ccollectdlg.h"
#include "results/cspeedgraphctrl.h"
#include "results/ctestoverdlg.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers the save dialog with a fixed path and remembers what it was asked.
class SaveAnswer final : public MessageBox
{
public:
    QString answer;
    // The caption stays empty until SaveFile has run; the save test waits on that.
    FileRequest asked;
    QStringList messages;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton def) override
    {
        // Answering at once with the default button keeps a message from blocking the test, and
        // the stored text lets the save test prove that none appeared.
        messages << text;
        return def;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest& request) override
    {
        asked = request;
        return answer;
    }
};

TestOverInfo runInfo(bool isTest, bool chinese, bool canGoNext, quint32 wrong)
{
    TestOverInfo info;
    info.isTest = isTest;
    info.chineseText = chinese;
    info.canGoNext = canGoNext;
    info.speedSamples = {0, 40, 80, 60};
    info.speedText = u"60 字符/分"_s;
    info.accuracyText = u"97.5 %"_s;
    info.backspaceText = u"3"_s;
    info.wrongChineseCount = wrong;
    info.collectWrongChars = [] { return u"的的的了"_s; };
    return info;
}

} // namespace

class TestEndOfRun : public QObject
{
    Q_OBJECT

    CCodeDict wb86, wb98, pinyin;
    // Made from the addresses of the members above, so the dictionaries can be loaded later while
    // the dialogs share one set. The order 86, 98, pinyin is also the order of the expected codes
    // in codesOfTheSelection_data.
    CCollectDlg::Dictionaries dicts{&wb86, &wb98, &pinyin};
    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, so none of them runs with an
        // empty dictionary.
        QVERIFY(wb86.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")));
        QVERIFY(wb98.Load(QStringLiteral(KEYWELL_APP_DIR "winwb98U.dat")));
        QVERIFY(pinyin.Load(QStringLiteral(KEYWELL_APP_DIR "winqpU.dat")));
        SetProgramFolder(dir.path());
        // The save test has its file written into this folder, so it has to exist beforehand.
        QVERIFY(QDir().mkpath(dir.filePath(u"Users/tom/错字收集"_s)));
    }

    void buttonsFollowTheRun_data()
    {
        QTest::addColumn<bool>("isTest");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("canGoNext");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("collect");
        // Collecting needs Chinese text as well as mistakes: the last two rows both have 4
        // mistakes, yet just the Chinese one enables the button. Restart is off for the test and
        // on for the practice rows, and next follows canGoNext.
        QTest::newRow("chinese test, nothing wrong")
            << true << true << false << 0 << u"测试结束"_s << false << false << false;
        QTest::newRow("course lesson typed to the end")
            << false << false << true << 0 << u"练习结束"_s << true << true << false;
        QTest::newRow("english text with mistakes")
            << false << false << false << 4 << u"练习结束"_s << true << false << false;
        QTest::newRow("chinese text with mistakes")
            << false << true << false << 4 << u"练习结束"_s << true << false << true;
    }

    void buttonsFollowTheRun()
    {
        QFETCH(bool, isTest);
        QFETCH(bool, chinese);
        QFETCH(bool, canGoNext);
        QFETCH(int, wrong);
        QFETCH(QString, caption);
        CTestOverDlg dlg(runInfo(isTest, chinese, canGoNext, quint32(wrong)), dicts);
        QCOMPARE(dlg.windowTitle(), caption);
        QTEST(dlg.RestartButton()->isEnabled(), "restart");
        QTEST(dlg.NextButton()->isEnabled(), "next");
        QTEST(dlg.CollectButton()->isEnabled(), "collect");
        QVERIFY(dlg.EndButton()->isDefault());
        QCOMPARE(dlg.Graph()->TimeLabel(), u"时间: 00:00:03"_s);
    }

    void resultsOfTheButtons()
    {
        struct Case
        {
            const char* key; // mnemonic or special key
            int result;
        };
        // Enter ends the run like Alt+E, while Esc has a result of its own, so a caller can tell a
        // dismissed dialog from 结束.
        const Case cases[] = {{"r", TestOverRestart},
                              {"n", TestOverNextLesson},
                              {"e", TestOverEnd},
                              {"\r", TestOverEnd},
                              {"\x1b", TestOverClosed}};
        for (const Case& c : cases) {
            CTestOverDlg dlg(runInfo(false, true, true, 1), dicts);
            dlg.show();
            QApplication::setActiveWindow(&dlg);
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            // With the focus on the graph and not on a button, Enter is left to the default
            // button.
            QCOMPARE(QApplication::focusWidget(), dlg.Graph());
            if (c.key[0] == '\r')
                QTest::keyClick(&dlg, Qt::Key_Return);
            else if (c.key[0] == '\x1b')
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                QTest::keyClick(&dlg, c.key[0], Qt::AltModifier);
            // A mnemonic clicks its button after a short animation.
            QTRY_COMPARE(dlg.result(), c.result);
            QVERIFY(!dlg.isVisible());
        }
    }

    // Back from the wrong-character dialog, the focus is on 错字收集; Enter
    // still closes with 结束 instead of collecting again.
    void enterEndsAfterCollecting()
    {
        CTestOverDlg dlg(runInfo(false, true, true, 1), dicts);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        int collected = 0;
        const auto closeCollectDialog = [&collected] {
            // Nothing is counted unless a collect dialog is really open and modal.
            if (auto* collect = qobject_cast<CCollectDlg*>(QApplication::activeModalWidget())) {
                ++collected;
                collect->reject();
            }
        };
        // Queued before the key press because the collect dialog runs its own event loop inside
        // the click. The timer fires in that loop, closes the dialog and so lets keyClick return;
        // queued afterwards, it would come too late.
        QTimer::singleShot(0, &dlg, closeCollectDialog);
        dlg.CollectButton()->setFocus();
        QTest::keyClick(dlg.CollectButton(), Qt::Key_Space);
        QCOMPARE(collected, 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QApplication::setActiveWindow(&dlg);
        QTRY_COMPARE(QApplication::focusWidget(), dlg.CollectButton());
        // Should Enter open the collect dialog again, this timer closes it and collected becomes
        // 2, so the test fails instead of hanging. As dlg is the timer's context, a timer still
        // pending is dropped with it.
        QTimer::singleShot(0, &dlg, closeCollectDialog);
        QTest::keyClick(dlg.CollectButton(), Qt::Key_Return);
        QCOMPARE(collected, 1);
        QCOMPARE(dlg.result(), int(TestOverEnd));
        QVERIFY(!dlg.isVisible());
    }

    void codesOfTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QStringList>("codes");
        // 中 alone gives k, while 中国 is looked up as one word and gives khlg, not the codes of its
        // two characters in a row.
        QTest::newRow("one character")
            << u"中国a"_s << 0 << 1 << false << QStringList{u"k"_s, u"k"_s, u"zhong"_s};
        QTest::newRow("a word") << u"中国a"_s << 0 << 2 << false
                                << QStringList{u"khlg"_s, u"khlg"_s, u"zhongguo"_s};
        QTest::newRow("upper case")
            << u"中国a"_s << 0 << 2 << true << QStringList{u"KHLG"_s, u"KHLG"_s, u"ZHONGGUO"_s};
        QTest::newRow("a letter") << u"中国a"_s << 2 << 1 << false
                                  << QStringList{u""_s, u""_s, u""_s};
        // Both characters are Chinese, but the pair has no code as a word, and the codes of the
        // single characters are not shown in its place.
        QTest::newRow("not a word")
            << u"了的"_s << 0 << 2 << false << QStringList{u""_s, u""_s, u""_s};
    }

    void codesOfTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(bool, upper);
        QFETCH(QStringList, codes);
        CCollectDlg dlg(text, WrongCharFolder(u"tom"_s), upper, dicts);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTextEdit* edit = dlg.Editor();
        QCOMPARE(QApplication::focusWidget(), edit);
        // Select with the keyboard, as a user would.
        QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
        // From the start of the text, plain moves reach from and shifted moves select length
        // characters: 2 and 1 on 中国a select just the a.
        for (int i = 0; i < from; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        for (int i = 0; i < length; ++i)
            QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(dlg.CodeText(i), codes[i]);
    }

    void fileBytesAndName()
    {
        // FF FE is the UTF-16 little-endian byte order mark. The characters follow low byte first:
        // 的 is U+7684, so 84 76, and 了 is U+4E86, so 86 4E.
        QCOMPARE(CCollectDlg::FileBytes(u"的了"_s), QByteArray("\xFF\xFE\x84\x76\x86\x4E", 6));
        QCOMPARE(CCollectDlg::DefaultFileName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))),
                 u"2026-03-04 05;06;07.txt"_s);
    }

    void savesTheEditedText()
    {
        SaveAnswer answer;
        MessageBox::SetCurrent(&answer);
        // Given without an extension: the file is looked for below under this path with .txt
        // added.
        const QString target = dir.filePath(u"Users/tom/错字收集/mine"_s);
        answer.answer = target;
        CCollectDlg dlg(u"的的的了"_s, WrongCharFolder(u"tom"_s), false, dicts);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(dlg.Editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dlg.Editor(), u"x"_s);
        QTest::keyClick(&dlg, 's', Qt::AltModifier);
        QTRY_VERIFY(!answer.asked.caption.isEmpty());
        // Taken out before the remaining checks, so that a failing one cannot leave a pointer to
        // the local answer behind.
        MessageBox::SetCurrent(nullptr);

        QVERIFY(dlg.isVisible()); // stays open
        QCOMPARE(answer.asked.caption, u"保存"_s);
        // The directory of the request carries a whole proposed path, folder and file name, hence
        // a check at both ends.
        QVERIFY(answer.asked.directory.startsWith(dir.filePath(u"Users/tom/错字收集/"_s)));
        QVERIFY(answer.asked.directory.endsWith(u".txt"_s));
        QFile saved(target + u".txt"_s);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The three 的 are saved as they stand, without merging repeats, and the x shows that the
        // edited text is written, not the one passed in.
        QCOMPARE(saved.readAll(), CCollectDlg::FileBytes(u"的的的了x"_s));
        QVERIFY(answer.messages.isEmpty());
    }
};

QTEST_MAIN(TestEndOfRun)
#include "tst_endofrun.moc"
