/*
 * Drives a TypingRun through whole typing sessions without a window and checks caret, figures,
 * pages, dialogs and test records. Lesson wires the run to a fake host and clock and fixed
 * character widths, loads the text and places the caret. Tests then type, tick seconds, go back
 * and stop through its helpers; what the run returns is played by the host, and dialogs and pauses
 * are answered by values or callbacks set on the host beforehand. Options set later do not undo
 * the placing already done, so tests that depend on the page place the run again.
 */
#include "aids/keyboardmodel.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "results/testrecord.h"
#include "support/fakehost.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Loads the dictionary once and shares it between all lessons; being static, it outlives the
// pointers handed to the runs. A failed load is tried again on the next call. KEYWELL_APP_DIR is
// joined to the file name as a literal, so it must end with a path separator.
CCodeDict& wubi86()
{
    static CCodeDict dict;
    if (!dict.IsLoaded()) dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"));
    return dict;
}

// One run over a lesson, laid out with fixed widths: letters 8 pixels, other
// characters 16, a line end 9 (half the return mark).
struct Lesson
{
    // Order matters here: run takes the addresses of host and clock, and its layout that of
    // metrics, so they are declared before it and destroyed after it.
    FixedCharMetrics metrics{8, 16, 16};
    FakeHost host;
    FakeClock clock;
    TypingRun run{&host, &clock};

    Lesson(int category, const QString& text, int mode = PageLayout::Overlay,
           QSize client = QSize(600, 400), int keyboardKind = -1)
    {
        // Widths, fonts, category, dictionary and view mode are all set before the text is loaded.
        // A text that does not load leaves the caret unplaced. Placing happens with the default
        // options, under which a test category may pick a random page.
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        run.SetDictionary(&wubi86());
        run.ApplyViewMode(mode, client, keyboardKind, 9);
        loaded = run.LoadText(text);
        if (loaded) (void)run.PlaceAfterLoad(false, 0, 0);
    }

    void type(const QString& keys) { host.Type(run, keys); }
    void ticks(int n)
    {
        // Each second's result is played before the next tick, so a dialog brought up by one tick
        // is finished when the next comes. A count of 0 does nothing.
        for (int i = 0; i < n; ++i)
            host.Play(run, run.OnSecondTick());
    }
    void backspace() { host.Play(run, run.TypeBackspace()); }
    void stop(bool showResult) { host.Play(run, run.StopRun(showResult)); }
    bool enabled(int command) const { return IsCommandEnabled(command, CommandState::Of(run)); }
    QString typed() const
    {
        QString s;
        for (qsizetype i = run.RunStart(); i < run.Caret(); ++i)
            s += QChar(run.Cells()[i].typed);
        return s;
    }

    bool loaded = false;
};

} // namespace

class TestTypingRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs no test function when this fails, so a missing dictionary shows up once
        // rather than as many judging failures.
        QVERIFY2(wubi86().IsLoaded(), "winwb86U.dat must be built into the program folder");
        // Test categories start on a random page by default; these tests
        // want the first page unless they say otherwise.
    }

    void buildCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<int>("language");

        QTest::newRow("CR LF is one line end") << u"ab\r\ncd"_s << u"ab\rcd"_s << 1;
        QTest::newRow("lone CR and LF") << u"a\rb\nc"_s << u"a\rb\rc"_s << 1;
        QTest::newRow("LF CR is two line ends") << u"a\n\rb"_s << u"a\r\rb"_s << 1;
        // Target 0 marks the end of the cells, so a zero from the text must not get through as it
        // is.
        QTest::newRow("TAB and zero are blanks")
            << (u"a\tb"_s + QChar(0) + u"c"_s) << u"a b c"_s << 1;
        QTest::newRow("trailing CR LF") << u"中文\r\n"_s << u"中文\r"_s << 0;
        QTest::newRow("Hangul alone is other") << u"한국어"_s << u"한국어"_s << 2;
        QTest::newRow("Hangul with a blank is English") << u"한국 어"_s << u"한국 어"_s << 1;
    }
    void buildCells()
    {
        QFETCH(QString, text);
        QFETCH(QString, targets);
        QFETCH(int, language);
        Lesson l(CatEngText, text);
        QVERIFY(l.loaded);
        QCOMPARE(l.run.TextLength(), targets.size());
        for (qsizetype i = 0; i < targets.size(); ++i) {
            QCOMPARE(l.run.Cells()[i].target, targets[i].unicode());
            QCOMPARE(l.run.Cells()[i].typed, 0);
        }
        // The cell array has one cell more than the text, so reading at TextLength() is valid.
        QCOMPARE(l.run.Cells()[targets.size()].target, 0); // terminator
        QCOMPARE(int(l.run.Language()), language);
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.run.RunStart(), 0);
    }

    void emptyTextIsNoLesson()
    {
        Lesson l(CatEngText, QString());
        QVERIFY(!l.loaded);
        QVERIFY(!l.run.HasLesson());
        // Keys and Backspace on a run with no lesson must neither start it nor move the caret from
        // NoPosition.
        l.type(u"a"_s);
        l.backspace();
        QVERIFY(!l.run.IsRunning());
        QCOMPARE(l.run.Caret(), TypingRun::NoPosition);
    }

    void judging_data()
    {
        // The figures are read after the last key. A refused key leaves the caret where it is, a
        // key taken wrong moves it on without raising the right count, and running tells whether
        // any key started the run.
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("soundTip");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrongChinese");
        QTest::addColumn<int>("sounds");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("typed");

        // Articles and tests: nothing refused but Enter mid-line and wide characters.
        QTest::newRow("article: wrong letter taken silently")
            << int(CatEngText) << u"abc def"_s << u"axc"_s << true << 3 << 2 << 0 << 0 << true
            << u"axc"_s;
        QTest::newRow("Enter mid-line does nothing")
            << int(CatEngText) << u"ab\rcd"_s << u"\r"_s << true << 0 << 0 << 0 << 0 << false
            << QString();
        QTest::newRow("Enter at a line end is right")
            << int(CatEngText) << u"a\rcd"_s << u"a\r"_s << true << 2 << 2 << 0 << 0 << true
            << u"a\r"_s;
        // The 8-pixel b fits the 9-pixel line end, so it is taken and the caret moves on to c:
        // caret 2, one right.
        QTest::newRow("narrow letter at a line end is taken wrong")
            << int(CatEngText) << u"a\rcd"_s << u"ab"_s << true << 2 << 1 << 0 << 0 << true
            << u"ab"_s;
        QTest::newRow("Chinese character refused in English text")
            << int(CatEngText) << u"abc"_s << u"中"_s << true << 0 << 0 << 0 << 0 << false
            << QString();
        QTest::newRow("letter for a Chinese character counts wrong Chinese")
            << int(CatChiTest) << u"中国人"_s << u"a"_s << true << 1 << 0 << 1 << 0 << true
            << u"a"_s;
        // The full-width comma is a wide cell too, but it is no Chinese character, so the miss is
        // left out of wrongChinese.
        QTest::newRow("comma for full-width comma is wrong, not wrong Chinese")
            << int(CatChiTest) << u"，中国"_s << u","_s << true << 1 << 0 << 0 << 0 << true
            << u","_s;
        QTest::newRow("blank is taken for a wide target")
            << int(CatChiTest) << u"中国人"_s << u" 国"_s << true << 2 << 1 << 1 << 0 << true
            << u" 国"_s;
        QTest::newRow("Chinese text typed right")
            << int(CatWbText) << u"中国人民"_s << u"中国人"_s << true << 3 << 3 << 0 << 0 << true
            << u"中国人"_s;
        // Keys whose text is a control character are no keystrokes; Enter and
        // Tab are.
        QTest::newRow("Delete starts nothing") << int(CatChiTest) << u"中国人"_s << u"\x7f"_s
                                               << true << 0 << 0 << 0 << 0 << false << QString();
        QTest::newRow("Escape in key practice: no sound")
            << int(CatBaseKey) << u"asdf"_s << u"\x1b"_s << true << 0 << 0 << 0 << 0 << false
            << QString();
        QTest::newRow("Ctrl+letter mid-run is skipped")
            << int(CatEngText) << u"abc"_s << u"a\x01\u0085b"_s << true << 2 << 2 << 0 << 0 << true
            << u"ab"_s;
        QTest::newRow("Tab is a character") << int(CatChiTest) << u"中国"_s << u"\t"_s << true << 1
                                            << 0 << 1 << 0 << true << u"\t"_s;

        // Key practice: a wrong key is refused where an ASCII key is expected.
        QTest::newRow("key practice: wrong letter refused with sound, run started")
            << int(CatBaseKey) << u"asdf"_s << u"x"_s << true << 0 << 0 << 0 << 1 << true
            << QString();
        QTest::newRow("key practice: refused key then the right one")
            << int(CatBaseKey) << u"asdf"_s << u"xas"_s << true << 2 << 2 << 0 << 1 << true
            << u"as"_s;
        // The same miss on a line end is taken in an article but refused here, since Enter counts
        // as an ASCII key.
        QTest::newRow("key practice: wrong key at a line end refused")
            << int(CatBaseKey) << u"a\rb"_s << u"ax"_s << true << 1 << 1 << 0 << 1 << true
            << u"a"_s;
        // No refusal on a Chinese target: the caret moves on, yet the sound is still given.
        QTest::newRow("key practice: wrong key on a Chinese target taken")
            << int(CatBaseKey) << u"中as"_s << u"x"_s << true << 1 << 0 << 1 << 1 << true << u"x"_s;
        // The setting silences the sound alone; the key is still refused and still starts the run.
        QTest::newRow("key practice: no sound with the setting off")
            << int(CatBaseKey) << u"asdf"_s << u"x"_s << false << 0 << 0 << 0 << 0 << true
            << QString();
        QTest::newRow("number keys: wrong digit refused")
            << int(CatNumKey) << u"123"_s << u"4"_s << true << 0 << 0 << 0 << 1 << true
            << QString();

        // Radical practice: the first letter of the code stands for the character.
        QTest::newRow("radical: code letter is right and shows the radical")
            << int(CatZigen86) << u"王木王"_s << u"gs"_s << true << 2 << 2 << 0 << 0 << true
            << u"王木"_s;
        QTest::newRow("radical: capital letter folds to the code")
            << int(CatZigen86) << u"王木王"_s << u"GS"_s << true << 2 << 2 << 0 << 0 << true
            << u"王木"_s;
        QTest::newRow("radical: other letter refused")
            << int(CatZigen86) << u"王木王"_s << u"h"_s << true << 0 << 0 << 0 << 1 << true
            << QString();
        // Even the exact target character is refused: in this category a cell with a code is
        // judged by the code letter alone.
        QTest::newRow("radical: the character itself is no code")
            << int(CatZigen86) << u"王木王"_s << u"王"_s << true << 0 << 0 << 0 << 1 << true
            << QString();
        QTest::newRow("radical: no entry, ASCII target refused")
            << int(CatZigen86) << u"x王"_s << u"y"_s << true << 0 << 0 << 0 << 1 << true
            << QString();
        QTest::newRow("radical: no entry, ASCII target right")
            << int(CatZigen86) << u"x王王"_s << u"xg"_s << true << 2 << 2 << 0 << 0 << true
            << u"x王"_s;
        // A target that is neither ASCII nor in the dictionary cannot hold up the lesson: the
        // wrong key is taken, with a sound.
        QTest::newRow("radical: no entry, other target taken wrong")
            << int(CatZigen86) << u"é王"_s << u"y"_s << true << 1 << 0 << 0 << 1 << true << u"y"_s;
    }
    void judging()
    {
        QFETCH(int, category);
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(bool, soundTip);
        Lesson l(category, text);
        QVERIFY(l.loaded);
        RunOptions options;
        options.soundTip = soundTip;
        // Options are read at the keystroke, so setting them after loading is soon enough.
        l.run.SetOptions(options);
        l.type(keys);
        QTEST(int(l.run.Caret()), "caret");
        QTEST(int(l.run.RightCount()), "right");
        QTEST(int(l.run.WrongChineseCount()), "wrongChinese");
        QTEST(l.host.sounds, "sounds");
        QTEST(l.run.IsRunning(), "running");
        QTEST(l.typed(), "typed");
    }

    void wideLetterRefusedAtLineEnd()
    {
        // With 10-pixel letters the 9-pixel return mark is narrower.
        Lesson l(CatEngText, u"a\rcd"_s);
        // The widths change after the lesson was laid out, so the fonts are made again for the
        // layout to pick them up. At 10 pixels b no longer fits the 9-pixel line end and is
        // refused; at 8 it was taken.
        l.metrics.SetWidths(10, 20);
        l.run.Layout().MakeFonts(PageLayout::BothFonts);
        l.type(u"ab"_s);
        QCOMPARE(l.run.Caret(), 1);
        l.type(u" "_s); // a blank is never too wide
        QCOMPARE(l.run.Caret(), 2);
    }

    void radicalPracticeWithInputMethod()
    {
        Lesson l(CatZigen86, u"王木"_s);
        l.host.pointerHidden = true;
        // 木 is neither the target nor a code letter, so three things happen at once: a message
        // asks for English input, the caret stays and a sound is given. The right letter
        // afterwards brings no second message.
        l.type(u"木"_s);
        QCOMPARE(l.host.messages, QStringList{u"在五笔字根练习下请将输入法切换为英文状态。"_s});
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.host.sounds, 1);
        l.type(u"g"_s);
        QCOMPARE(l.run.Caret(), 1);
        QCOMPARE(l.host.messages.size(), 1);
    }

    void wrongKeyMarksTheKeyboard()
    {
        Lesson l(CatBaseKey, u"asdf"_s, PageLayout::SingleLine, QSize(885, 660), KbEnglish);
        KeyboardModel* kb = l.run.Keyboard();
        QVERIFY(kb);
        QCOMPARE(kb->TargetKey(0), int('a'));
        // The host tells which Shift is down at the moment of the keystroke. S is wrong for the
        // target a and refused, so the mark shows both the key and the side.
        l.host.keys.leftShift = true;
        l.type(u"S"_s);
        QCOMPARE(kb->TypedKey(), int('S'));
        QCOMPARE(kb->TypedShift(), KeyboardModel::LeftShiftKey);
        l.host.keys.leftShift = false;
        l.type(u"a"_s);
        QCOMPARE(kb->TargetKey(0), int('s'));
        QCOMPARE(kb->TypedKey(), -1); // a new target clears the mark
        l.type(u"sdf"_s);             // the end of the text clears the keyboard
        QCOMPARE(l.host.dialogs.size(), 1);
    }

    void backspace()
    {
        Lesson l(CatChiTest, u"中国人民"_s);
        // A Backspace before the first key is not counted, and neither is the one at the run's
        // start below: four presses, 2 counted.
        l.backspace(); // no run yet
        QCOMPARE(l.run.BackspaceCount(), 0u);
        QCOMPARE(l.run.Caret(), 0);

        l.type(u"中x"_s);
        QCOMPARE(l.run.RightCount(), 1u);
        QCOMPARE(l.run.WrongChineseCount(), 1u);
        // Taking back x also takes back its wrong Chinese count, so that figure follows what
        // stands in the text.
        l.backspace();
        QCOMPARE(l.run.Caret(), 1);
        QCOMPARE(l.run.WrongChineseCount(), 0u);
        QCOMPARE(l.run.FocusStart(), 1);
        l.backspace();
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.run.RightCount(), 0u);
        l.backspace(); // never behind the run's start
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.run.BackspaceCount(), 2u);
        QVERIFY(l.host.pointerHidden);
    }

    void backspaceTurnsBackAPage()
    {
        // Single-line mode: every line is a page.
        Lesson l(CatEngText, u"ab\rcd\ref"_s, PageLayout::SingleLine);
        QCOMPARE(l.run.PageCount(), 3);
        // The line end is the last of page 0's three cells, so typing it turns to page 1 at cell
        // 3. Backspace goes back over it to cell 2 and the earlier page, while the run's start
        // stays at 0.
        l.type(u"ab\r"_s);
        QCOMPARE(l.run.CurrentPage(), 1);
        QCOMPARE(l.run.Caret(), 3); // the next page's first cell
        QCOMPARE(l.run.PageStart(), 3);
        l.backspace();
        QCOMPARE(l.run.CurrentPage(), 0);
        QCOMPARE(l.run.Caret(), 2);
        QCOMPARE(l.run.RunStart(), 0);
    }

    void speed_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("speedLine");

        // Right characters times 60 over the seconds: 45 * 60 / 30 = 90.
        QTest::newRow("45 in 30 s") << 45 << 0 << 30 << 90 << u"速度: 90 字符/分"_s;
        QTest::newRow("wrong ones do not count") << 45 << 20 << 30 << 90 << u"速度: 90 字符/分"_s;
        QTest::newRow("none right") << 0 << 5 << 30 << 0 << u"速度: 0 字符/分"_s;
        // 1 * 60 / 61 truncates to 0, but the line says < 1 so that it differs from a run with
        // nothing right.
        QTest::newRow("below one per minute") << 1 << 0 << 61 << 0 << u"速度: < 1 字符/分"_s;
        QTest::newRow("truncated") << 7 << 0 << 3 << 140 << u"速度: 140 字符/分"_s;
        QTest::newRow("truncated down") << 10 << 0 << 7 << 85 << u"速度: 85 字符/分"_s;
    }
    void speed()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(int, seconds);
        Lesson l(CatEngText, QString(200, u'a'));
        l.type(QString(right, u'a') + QString(wrong, u'b'));
        QCOMPARE(l.run.StatusTexts()[2], u"速度:"_s);
        l.ticks(seconds);
        QTEST(l.run.CurrentSpeed(), "speed");
        QTEST(l.run.StatusTexts()[2], "speedLine");
        QCOMPARE(l.run.ElapsedSeconds(), seconds);
        // The start puts in a sample of 0 before the first tick, hence one more than the seconds.
        QCOMPARE(l.run.SpeedSamples().size(), seconds + 1);
        QCOMPARE(l.run.SpeedSamples().first(), 0);
        QCOMPARE(int(l.run.SpeedSamples().last()), l.run.CurrentSpeed());
    }

    void bestSpeedAndSamples()
    {
        Lesson l(CatEngText, QString(200, u'a'));
        // Each sample is the average since the start, not the pace of the last second: 4 * 60 / 2
        // = 120 with no key in between, then 12 * 60 / 3 = 240.
        l.type(u"aaaa"_s);
        l.ticks(1); // 240
        l.ticks(1); // 120
        l.type(u"aaaaaaaa"_s);
        l.ticks(1); // 240
        l.ticks(1); // 180
        QCOMPARE(l.run.SpeedSamples(), (QList<quint16>{0, 240, 120, 240, 180}));
        QCOMPARE(l.run.BestSpeed(), 240);
    }

    void accuracy_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");

        // AccuracyText() gives 0 % here, while the status line stays without a figure until
        // something is typed.
        QTest::newRow("nothing typed") << 0 << 0 << u"0 %"_s << u"正确率:"_s;
        QTest::newRow("all right") << 8 << 0 << u"100 %"_s << u"正确率: 100 %"_s;
        QTest::newRow("three of four") << 3 << 1 << u"75 %"_s << u"正确率: 75 %"_s;
        // 197 of 200 is 98.50, shown without the trailing zero; 1 of 3 below is cut to two
        // decimals, 33.33.
        QTest::newRow("98.50") << 197 << 3 << u"98.5 %"_s << u"正确率: 98.5 %"_s;
        QTest::newRow("90.10") << 901 << 99 << u"90.1 %"_s << u"正确率: 90.1 %"_s;
        QTest::newRow("97.25") << 389 << 11 << u"97.25 %"_s << u"正确率: 97.25 %"_s;
        QTest::newRow("one third") << 1 << 2 << u"33.33 %"_s << u"正确率: 33.33 %"_s;
        QTest::newRow("none right") << 0 << 3 << u"0 %"_s << u"正确率: 0 %"_s;
    }
    void accuracy()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        // The largest row types 901 + 99 = 1000 characters; the text must be longer or the run
        // would end and reset its figures.
        Lesson l(CatEngText, QString(1200, u'a'));
        l.type(QString(right, u'a') + QString(wrong, u'b'));
        QTEST(l.run.AccuracyText(), "text");
        QTEST(l.run.StatusTexts()[3], "line");
    }

    void wholeTextRight()
    {
        Lesson l(CatEngTest, u"The end.\r"_s);
        l.ticks(0);
        l.type(u"The"_s);
        l.ticks(2);
        // The final line end is the ninth character and ends the run without a further tick. The
        // speed therefore stays at the last tick's 3 * 60 / 2 = 90, while the record counts all 9
        // characters.
        l.type(u" end.\r"_s);
        QCOMPARE(l.host.dialogs.size(), 1);
        const TestOverInfo& info = l.host.dialogs.first();
        QCOMPARE(info.accuracyText, u"100 %"_s);
        QCOMPARE(info.speedText, u"90 字符/分"_s);
        QCOMPARE(info.backspaceText, u"0"_s);
        QCOMPARE(info.Caption(), u"测试结束"_s);
        QVERIFY(!info.CanRestart());
        QVERIFY(!info.CanGoNext());
        QVERIFY(!info.CanCollect());
        QCOMPARE(info.speedSamples, (QList<quint16>{0, 180, 90}));
        QCOMPARE(l.host.records.size(), 1);
        const RunResult& r = l.host.records.first().result;
        QCOMPARE(l.host.records.first().type, u"EngTest"_s);
        QCOMPARE(r.speed, 90);
        QCOMPARE(r.speedAgain, 90);
        QCOMPARE(r.accuracy, 100.0f);
        QCOMPARE(r.characters, 9u);
        QCOMPARE(r.seconds, 2u);
        QCOMPARE(r.startTime, ToOleDate(l.clock.now));
        // Reset after the dialog; the next attempt starts on the page again.
        QCOMPARE(l.run.RightCount(), 0u);
        QCOMPARE(l.run.ElapsedSeconds(), 0);
        QVERIFY(l.run.SpeedSamples().isEmpty());
        QCOMPARE(l.run.Caret(), 0);
        QVERIFY(!l.run.IsRunning());
        QVERIFY(!l.host.timerOn);
        QVERIFY(!l.enabled(CmdPause));
        QVERIFY(!l.enabled(CmdStop));
        QVERIFY(l.host.tipsRotating);
    }

    void recordType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        // The record type follows the text, not the category: every row runs in the Chinese test.
        QTest::newRow("Chinese") << u"中文测试。"_s << u"ChiTest"_s;
        QTest::newRow("English text in the Chinese test") << u"plain words"_s << u"EngTest"_s;
        QTest::newRow("no ASCII, no Chinese") << u"한국어한국어"_s << u"OtherTest"_s;
    }
    void recordType()
    {
        QFETCH(QString, text);
        Lesson l(CatChiTest, text);
        RunOptions options;
        options.testModeRandomPage = false;
        l.run.SetOptions(options);
        l.type(text.left(2));
        l.ticks(3);
        l.stop(true);
        QCOMPARE(l.host.records.size(), 1);
        QTEST(l.host.records.first().type, "type");
    }

    void whenRecordsAreMade_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("showResult");
        QTest::addColumn<bool>("recorded");
        // A record needs a test category and at least one second; showResult decides about the
        // dialog alone.
        QTest::newRow("test, 3 s, finish") << int(CatChiTest) << 3 << true << true;
        QTest::newRow("test, 3 s, quiet stop") << int(CatEngTest) << 3 << false << true;
        QTest::newRow("test, under a second") << int(CatChiTest) << 0 << true << false;
        QTest::newRow("article practice") << int(CatWbText) << 30 << true << false;
        QTest::newRow("key practice") << int(CatBaseKey) << 30 << false << false;
        QTest::newRow("wrong-character practice") << int(CatWrongWord) << 30 << true << false;
    }
    void whenRecordsAreMade()
    {
        QFETCH(int, category);
        QFETCH(int, seconds);
        QFETCH(bool, showResult);
        Lesson l(category, u"中文 text"_s);
        l.type(u"中"_s);
        l.ticks(seconds);
        l.stop(showResult);
        QTEST(!l.host.records.isEmpty(), "recorded");
        QCOMPARE(l.host.dialogs.size(), showResult ? 1 : 0);
        QVERIFY(!l.run.IsRunning());
        // A quiet stop keeps the figures until the next load; a stop that
        // was not running does nothing at all.
        if (!showResult) QCOMPARE(l.run.ElapsedSeconds(), seconds);
        l.stop(false);
        // The right side is 1 or 0, so a second record made by the extra stop would give 2 and
        // fail.
        QCOMPARE(l.host.records.size(), int(!l.host.records.isEmpty()));
    }

    void timeLimit()
    {
        Lesson l(CatEngText, u"abc"_s);
        l.type(u"a"_s);
        // Tick number MaxSeconds is still within the limit; the one after it stops the run and
        // shows the result.
        l.ticks(TypingRun::MaxSeconds);
        QVERIFY(l.run.IsRunning());
        QVERIFY(l.host.dialogs.isEmpty());
        l.ticks(1);
        QVERIFY(!l.run.IsRunning());
        QCOMPARE(l.host.dialogs.size(), 1);
        // The starting 0, MaxSeconds ticks and the one that ended the run: MaxSeconds + 2 samples.
        QCOMPARE(l.host.dialogs.first().speedSamples.size(), TypingRun::MaxSeconds + 2);
        l.ticks(5); // ticks after the stop change nothing
        QCOMPARE(l.run.ElapsedSeconds(), 0);
    }

    void pause()
    {
        Lesson l(CatEngText, u"abcdef"_s);
        l.type(u"ab"_s);
        l.ticks(2);
        // The callback runs while the pause dialog is up, inside Play. A QVERIFY that fails in it
        // marks the test failed but returns from the lambda alone, so the rest of the test still
        // runs.
        l.host.duringPause = [&l] {
            QVERIFY(l.run.IsPaused());
            QVERIFY(!l.run.IsRunning());
            QVERIFY(!l.host.timerOn);
            QVERIFY(!l.enabled(CmdPause));
            QVERIFY(l.enabled(CmdStop));
            QVERIFY(!l.enabled(CmdNextPage));
            l.ticks(10); // the clock stands still
        };
        l.host.Play(l.run, l.run.PauseRun());
        QCOMPARE(l.host.pauseDialogs, 1);
        QCOMPARE(l.run.ElapsedSeconds(), 2);
        QVERIFY(l.run.IsRunning());
        QVERIFY(!l.run.IsPaused());
        QVERIFY(l.host.timerOn);
        QVERIFY(l.enabled(CmdPause));
        l.stop(false);
        l.host.Play(l.run, l.run.PauseRun()); // not running: nothing
        QCOMPARE(l.host.pauseDialogs, 1);
    }

    void stopWhilePaused()
    {
        // Closing the view while the pause dialog is up still ends the run
        // (and records the test); the run does not resume afterwards.
        Lesson l(CatChiTest, u"中文测试"_s);
        l.type(u"中"_s);
        l.ticks(4);
        // The stop comes from inside the pause, so when the outer Play goes on after the dialog it
        // finds the run ended and must not start the timer again.
        l.host.duringPause = [&l] { l.stop(false); };
        l.host.Play(l.run, l.run.PauseRun());
        QVERIFY(!l.run.IsRunning());
        QVERIFY(!l.run.IsPaused());
        QVERIFY(!l.host.timerOn);
        QCOMPARE(l.host.records.size(), 1);
        QCOMPARE(l.host.records.first().result.seconds, 4u);
    }

    void startRunSetsButtonsAndClock()
    {
        Lesson l(CatEngText, QString(400, u'a'));
        // The next-page command can only be enabled with a second page, so the text must be long
        // enough to give one.
        QVERIFY(l.run.PageCount() >= 2);
        QVERIFY(l.enabled(CmdNextPage)); // while ready
        // The clock is set after loading, so an equal start time proves it was taken at the first
        // key.
        l.clock.now = QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6));
        l.type(u"a"_s);
        QVERIFY(l.run.IsRunning());
        QCOMPARE(l.run.StartTime(), l.clock.now);
        QVERIFY(l.host.timerOn);
        QVERIFY(l.enabled(CmdPause));
        QVERIFY(l.enabled(CmdStop));
        for (int id : {CmdGoToPage, CmdFirstPage, CmdLastPage, CmdPreviousPage, CmdNextPage})
            QVERIFY2(!l.enabled(id), "paging is off while running");
        QVERIFY(!l.host.tipsRotating);
    }

    void continueAfterResult_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("saveCaretPos");
        QTest::addColumn<bool>("randomPage");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("caretOffset"); // from the page start
        QTest::addColumn<bool>("runStartAtCaret");

        // 3 pages of 1 line each in single-line mode; typing stops on page 1.
        QTest::newRow("end, keep the place")
            << int(CatEngText) << true << false << int(TestOverEnd) << 1 << 2 << true;
        QTest::newRow("closed, keep the place")
            << int(CatEngText) << true << false << int(TestOverClosed) << 1 << 2 << true;
        QTest::newRow("end, place not kept")
            << int(CatEngText) << false << false << int(TestOverEnd) << 1 << 0 << true;
        // Restart ignores the kept place and takes page 0, where the run began.
        QTest::newRow("restart") << int(CatEngText) << true << false << int(TestOverRestart) << 0
                                 << 0 << true;
        QTest::newRow("test with random pages")
            << int(CatEngTest) << true << true << int(TestOverEnd) << 2 << 0 << true;
        QTest::newRow("test without random pages")
            << int(CatEngTest) << true << false << int(TestOverEnd) << 1 << 2 << true;
    }
    void continueAfterResult()
    {
        QFETCH(int, category);
        QFETCH(bool, saveCaretPos);
        QFETCH(bool, randomPage);
        QFETCH(int, result);
        // Each page has 4 cells, so page 1 starts at cell 4. The constructor may have put the test
        // category on a random page, hence the GoToPage to page 0 once the options are set.
        Lesson l(category, u"abc\rdef\rghi\r"_s, PageLayout::SingleLine);
        RunOptions options;
        options.saveCaretPos = saveCaretPos;
        options.testModeRandomPage = randomPage;
        l.run.SetOptions(options);
        (void)l.run.GoToPage(0, 0, true);
        // Set after the page is fixed, so it can only steer the draw made after the result.
        l.host.random = 2;
        l.type(u"abc\rde"_s);
        l.host.dialogResult = result;
        l.stop(true);
        QTEST(l.run.CurrentPage(), "page");
        QTEST(int(l.run.Caret() - l.run.PageStart()), "caretOffset");
        QCOMPARE(l.run.RunStart() == l.run.Caret(), true);
        QVERIFY(!l.run.IsRunning());
        QCOMPARE(l.run.RightCount(), 0u);

        // The next keystroke starts a new run from the caret, figures from zero.
        const qsizetype at = l.run.Caret();
        l.host.Play(l.run, l.run.TypeChar(l.run.Cells()[at].target));
        QVERIFY(l.run.IsRunning());
        QCOMPARE(l.run.RunStart(), at);
        QCOMPARE(l.run.RightCount(), 1u);
        QCOMPARE(l.run.TypedCount(), 1);
    }

    // 重新开始 goes back to the start of the page the run began on.
    void restartTakesTheRunsPage_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<QString>("keys");
        QTest::newRow("practice on page 2") << int(CatEngText) << 2 << u"gh"_s;
        QTest::newRow("test on random page 1") << int(CatEngTest) << 1 << u"de"_s;
        // This row tells the run's first page from the current one: typing ends on page 2, but the
        // restart goes to page 1.
        QTest::newRow("run over two pages") << int(CatEngText) << 1 << u"def\rgh"_s;
    }
    void restartTakesTheRunsPage()
    {
        QFETCH(int, category);
        QFETCH(int, firstPage);
        QFETCH(QString, keys);
        Lesson l(category, u"abc\rdef\rghi\rjkl\r"_s, PageLayout::SingleLine);
        // Two ways lead to the wanted page: a test draws it through the fake random number in
        // PlaceAfterLoad, a practice is sent there with GoToPage.
        l.host.random = firstPage;
        (void)l.run.PlaceAfterLoad(false, 0, 0);
        if (!IsTestCategory(category)) (void)l.run.GoToPage(firstPage, 0, true);
        QCOMPARE(l.run.CurrentPage(), firstPage);
        l.type(keys);
        l.host.dialogResult = TestOverRestart;
        l.stop(true);
        QCOMPARE(l.run.CurrentPage(), firstPage);
        QCOMPARE(l.run.Caret(), l.run.PageStart());
        QCOMPARE(l.run.RunStart(), l.run.Caret());
        QCOMPARE(l.run.RightCount(), 0u);
    }

    void radicalAfterKeepingThePlace()
    {
        // The codes are freed with the run; the kept place must still be
        // judged by the code, not by the radical itself.
        Lesson l(CatZigen86, u"王木王木"_s);
        l.type(u"gs"_s);
        l.stop(true);
        QCOMPARE(l.run.Caret(), 2);
        // A code is ready at the kept place before any key is pressed; without it g would be
        // compared with 王 and refused.
        QCOMPARE(l.run.CodeCount(), 1);
        l.type(u"g"_s);
        QCOMPARE(l.run.Caret(), 3);
        QCOMPARE(l.run.RightCount(), 1u);
    }

    void nextLesson()
    {
        Lesson l(CatBaseKey, u"ab"_s);
        l.host.course = QStringList{u"Data\\英文打字\\基本键位\\B06.txt"_s};
        // This runs inside the l.type call below, while its last key is still being played, so the
        // text is replaced under the run that asked for it.
        l.host.openLesson = [&l](const QString&) {
            if (!l.run.LoadText(u"next lesson"_s)) return false;
            (void)l.run.PlaceAfterLoad(false, 0, 0);
            return true;
        };
        l.host.dialogResult = TestOverNextLesson;
        l.type(u"ab"_s);
        QCOMPARE(l.host.dialogs.size(), 1);
        QVERIFY(l.host.dialogs.first().CanGoNext());
        QCOMPARE(l.host.dialogs.first().Caption(), u"练习结束"_s);
        QVERIFY(l.host.dialogs.first().CanRestart());
        QCOMPARE(l.host.opened, QStringList{u"Data\\英文打字\\基本键位\\B06.txt"_s});
        QCOMPARE(l.run.TextLength(), 11);
        QCOMPARE(l.run.Caret(), 0);
    }

    void nextLessonOnlyAtTheEnd()
    {
        Lesson l(CatBaseKey, u"abcd"_s);
        l.host.course = QStringList{u"B06.txt"_s};
        l.type(u"ab"_s);
        l.stop(true); // F4 before the end
        QVERIFY(!l.host.dialogs.first().CanGoNext());
    }

    void nextLessonMissing()
    {
        // The course ran out (every lesson deleted): a new attempt here.
        Lesson l(CatBaseKey, u"ab\rcd"_s);
        RunOptions options;
        options.saveCaretPos = true;
        l.run.SetOptions(options);
        // The lesson asked for cannot be opened, so the old text of 5 cells stays. Although places
        // are kept, the caret returns to the page start, because behind the last cell there is
        // nothing left to type.
        l.host.course = QStringList{u"gone.txt"_s};
        l.host.dialogResult = TestOverNextLesson;
        l.type(u"ab\rcd"_s);
        QCOMPARE(l.host.opened, QStringList{u"gone.txt"_s});
        QCOMPARE(l.run.Caret(), l.run.PageStart());
        QCOMPARE(l.run.TextLength(), 5);
    }

    void collectWrongCharacters()
    {
        Lesson l(CatChiTest, u"的了的是的了"_s);
        // Cells 0, 2, 3 and 4 are wrong, which gives 的, 的, 是, 的 in text order with repeats kept.
        // The host takes the list while the dialog is up, as the run is reset afterwards.
        l.type(u"x了yzw了"_s);
        QCOMPARE(l.host.dialogs.size(), 1);
        QCOMPARE(l.host.collectedInDialog, u"的的是的"_s);
        QCOMPARE(l.host.dialogs.first().wrongChineseCount, 4u);
        QVERIFY(l.host.dialogs.first().CanCollect());
    }

    void placeAfterLoad_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("restorePlace");
        QTest::addColumn<bool>("saveCaretPos");
        QTest::addColumn<bool>("randomPage");
        QTest::addColumn<int>("savedPage");
        QTest::addColumn<int>("savedOffset");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("offset");

        // Four pages of "abc" and a line end each.
        QTest::newRow("saved page and offset")
            << int(CatEngText) << true << true << true << 2 << 1 << 2 << 1;
        // A page has cells 0 to 3, so offset 40 becomes 3, the line end.
        QTest::newRow("offset beyond the page: its last cell")
            << int(CatEngText) << true << true << false << 1 << 40 << 1 << 3;
        QTest::newRow("place not kept: page start")
            << int(CatEngText) << true << false << false << 2 << 1 << 2 << 0;
        QTest::newRow("page beyond the lesson: the last")
            << int(CatEngText) << true << true << false << 9 << 0 << 3 << 0;
        QTest::newRow("not restoring: first page")
            << int(CatEngText) << false << true << false << 2 << 1 << 0 << 0;
        // The draw wins over the saved page 2, and the saved offset is dropped with it.
        QTest::newRow("test with random pages")
            << int(CatChiTest) << true << true << true << 2 << 1 << 1 << 0;
        QTest::newRow("test without random pages")
            << int(CatChiTest) << true << true << false << 2 << 1 << 2 << 1;
    }
    void placeAfterLoad()
    {
        QFETCH(int, category);
        QFETCH(bool, restorePlace);
        QFETCH(bool, saveCaretPos);
        QFETCH(bool, randomPage);
        QFETCH(int, savedPage);
        QFETCH(int, savedOffset);
        Lesson l(category, u"abc\rabc\rabc\rabc\r"_s, PageLayout::SingleLine);
        QCOMPARE(l.run.PageCount(), 4);
        RunOptions options;
        options.saveCaretPos = saveCaretPos;
        options.testModeRandomPage = randomPage;
        l.run.SetOptions(options);
        // The constructor has placed the run once already; the PlaceAfterLoad below is the one
        // judged, with the options and the random number in force.
        l.host.random = 1;
        (void)l.run.PlaceAfterLoad(restorePlace, savedPage, savedOffset);
        QTEST(l.run.CurrentPage(), "page");
        QTEST(int(l.run.Caret() - l.run.PageStart()), "offset");
        QCOMPARE(l.run.RunStart(), l.run.Caret());
        QCOMPARE(l.run.FocusStart(), l.run.Caret());
    }

    void firstReadingStartsAtTheFirstPage()
    {
        Lesson l(CatChiTest, u"abc\rabc\rabc\rabc\r"_s, PageLayout::SingleLine);
        // The last argument, true for a first reading, outweighs both the saved page 3 and a draw
        // of page 2.
        l.host.random = 2;
        (void)l.run.PlaceAfterLoad(true, 3, 1, true);
        QCOMPARE(l.run.CurrentPage(), 0);
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.run.RunStart(), 0);
    }

    void pagingCommands()
    {
        Lesson l(CatEngText, u"ab\rcd\ref\rgh"_s, PageLayout::SingleLine);
        const auto buttons = [&l] {
            QString s;
            for (int id : {CmdGoToPage, CmdFirstPage, CmdLastPage, CmdPreviousPage, CmdNextPage})
                s += l.enabled(id) ? u'1' : u'0';
            return s;
        };
        QCOMPARE(buttons(), u"10101"_s); // first page: go to, last, next
        (void)l.run.GoToPage(TypingRun::LastPage, 0, true);
        QCOMPARE(l.run.CurrentPage(), 3);
        QCOMPARE(buttons(), u"11010"_s); // last page: go to, first, previous
        (void)l.run.GoToPage(TypingRun::PreviousPage, 0, true);
        QCOMPARE(l.run.CurrentPage(), 2);
        // Pages begin at cells 0, 3, 6 and 9.
        QCOMPARE(l.run.Caret(), 6);
        QCOMPARE(buttons(), u"11111"_s);
        (void)l.run.GoToPage(TypingRun::NextPage, 5, true);
        // Page 3 holds cells 9 and 10 only, so offset 5 is cut to 1: 9 + 1 = 10.
        QCOMPARE(l.run.Caret(), 10); // the offset is kept on the page
        (void)l.run.GoToPage(TypingRun::FirstPage, 0, true);
        QCOMPARE(l.run.CurrentPage(), 0);
        (void)l.run.GoToPage(TypingRun::PreviousPage, 0, true); // clamped
        QCOMPARE(l.run.CurrentPage(), 0);

        // Caret to the page start: the next run takes in the whole page.
        l.type(u"a"_s);
        l.stop(false);
        // A quiet stop leaves the caret behind the typed a, so a run from here would miss that
        // cell.
        QCOMPARE(l.run.Caret(), 1);
        (void)l.run.CaretToPageStart();
        QCOMPARE(l.run.Caret(), 0);
        QCOMPARE(l.run.RunStart(), 0);

        Lesson single(CatEngText, u"abc"_s, PageLayout::SingleLine);
        QVERIFY(!single.enabled(CmdGoToPage));
        QVERIFY(!single.enabled(CmdNextPage));
    }

    void relayout()
    {
        // Larger letters while ready: the caret goes to the start of the
        // page that holds it.
        Lesson l(CatEngText, u"abcdefghij klmnopqrst uvwxyz"_s, PageLayout::SingleLine,
                 QSize(146, 400));
        // One word fits a line at 8 pixels, so the pages start at cells 0, 11 and 22; offset 5 on
        // page 1 is cell 16.
        QCOMPARE(l.run.PageCount(), 3);
        (void)l.run.GoToPage(1, 5, true);
        QCOMPARE(l.run.Caret(), 16);
        // At 4 pixels two words share a line. Cell 16 is now on page 0, and the ready run takes
        // that page's start instead of the old cell.
        l.metrics.SetWidths(4, 8);
        l.run.Layout().MakeFonts(PageLayout::BothFonts);
        l.host.Play(l.run, l.run.Relayout());
        QVERIFY(l.run.HasLesson());
        QCOMPARE(l.run.PageCount(), 2);
        QCOMPARE(l.run.CurrentPage(), 0);
        QCOMPARE(l.run.Caret(), 0);

        // While running the caret stays where it is and its page is shown.
        l.type(u"abcdefghij klmnop"_s);
        // Back to one word a line: 17 characters are typed, and cell 17 is on page 1. Moving the
        // caret or the run's start here would break off the run's typed stretch, so both must
        // stay.
        l.metrics.SetWidths(8, 16);
        l.run.Layout().MakeFonts(PageLayout::BothFonts);
        l.host.Play(l.run, l.run.Relayout());
        QVERIFY(l.run.HasLesson());
        QCOMPARE(l.run.Caret(), 17);
        QCOMPARE(l.run.CurrentPage(), 1);
        QCOMPARE(l.run.RunStart(), 0);
        QVERIFY(l.run.IsRunning());
    }

    void englishTextCannotCollect()
    {
        Lesson l(CatEngText, u"abc"_s);
        l.type(u"xyz"_s);
        QVERIFY(!l.host.dialogs.first().CanCollect());
    }
};

// Fixed widths stand in for real fonts, so no GUI application is needed. The .moc include has to
// stay because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestTypingRun)
#include "tst_typingrun.moc"
