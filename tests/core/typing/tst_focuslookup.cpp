/*
 * Checks what a typing run looks up at the caret: the word in focus, its code, the keys the
 * on-screen keyboard points out and the six status texts. Each test builds a Lesson, which sets up
 * a TypingRun with a layout, a dictionary and a text, then types through the fake host and reads
 * the results back. The dictionaries are loaded from the program folder once and shared by the
 * tests; the runs are not shared.
 */
#include "aids/keyboardmodel.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "support/fakehost.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Loads a dictionary on first use and keeps it for the whole program, so runs can hold the
// pointer. An index outside 0 to 2 gives null, which the rows with code type 3 use to mean no
// lookup. A failed load still returns a pointer, so IsLoaded() has to be asked separately.
const CCodeDict* dictionary(int which)
{
    static CCodeDict dicts[3];
    static const char* const files[] = {"winwb86U.dat", "winwb98U.dat", "winqpU.dat"};
    if (which < 0 || which > 2) return nullptr;
    if (!dicts[which].IsLoaded())
        dicts[which].Load(QStringLiteral(KEYWELL_APP_DIR) + QLatin1StringView(files[which]));
    return &dicts[which];
}

// The run holds pointers to metrics and host, so both are declared before it: members are
// destroyed in reverse order, and the run goes first.
struct Lesson
{
    FixedCharMetrics metrics{8, 16, 16};
    FakeHost host;
    TypingRun run{&host};
    bool loaded = false;

    Lesson(int category, const QString& text, int codeType = 0, QSize client = QSize(600, 400),
           int mode = PageLayout::Overlay, int keyboardKind = -1)
    {
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        run.SetDictionary(dictionary(codeType));
        RunOptions options;
        // Keeps a random page from deciding where the run starts, since the rows expect the focus
        // at the beginning of the text.
        options.testModeRandomPage = false;
        run.SetOptions(options);
        // Mode and client size are set before the text is loaded, because they decide how many
        // characters fit on a line and a page.
        run.ApplyViewMode(mode, client, keyboardKind, 9);
        loaded = run.LoadText(text);
        if (loaded) (void)run.PlaceAfterLoad(false, 0, 0);
    }
    // FocusEnd is exclusive: a focus from 1 to 3 gives the characters at 1 and 2.
    QString focus() const
    {
        QString s;
        for (qsizetype i = run.FocusStart(); i < run.FocusEnd(); ++i)
            s += QChar(run.Cells()[i].target);
        return s;
    }
    QString targets() const
    {
        QString s;
        const KeyboardModel* kb = run.Keyboard();
        // Testing kb inside the loop condition makes a run without a keyboard yield an empty
        // string.
        for (int i = 0; kb && i < kb->TargetCount(); ++i)
            s += QChar(kb->TargetKey(i));
        return s;
    }
};

} // namespace

class TestFocusLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // When this fails, Qt Test skips the other tests, so a missing dictionary is reported once
    // instead of as many wrong codes.
    void initTestCase()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY2(dictionary(i)->IsLoaded(),
                     "the dictionaries must be built into the program folder");
    }

    void focusAndCodeLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("codeType");
        QTest::addColumn<int>("width"); // client width; 90 holds two Chinese characters a line
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("codeLine");
        QTest::addColumn<QString>("typeLine");

        // The code of the whole word comes first, and the first character's own code follows in
        // brackets.
        QTest::newRow("longest word at the caret")
            << u"中国人民万岁"_s << 0 << 600 << true << u"中国人民"_s << u"编码: KLWN [ 中: K ]"_s
            << u"类型: 五笔86版"_s;
        QTest::newRow("codes as stored") << u"中国人民万岁"_s << 0 << 600 << false << u"中国人民"_s
                                         << u"编码: klwn [ 中: k ]"_s << u"类型: 五笔86版"_s;
        // At width 90 the page holds only 中国, so the four-character word is not offered although
        // the dictionary has it.
        QTest::newRow("the word stops at the page end")
            << u"中国人民"_s << 0 << 90 << true << u"中国"_s << u"编码: KHLG [ 中: K ]"_s
            << u"类型: 五笔86版"_s;
        QTest::newRow("a single character")
            << u"的，"_s << 0 << 600 << true << u"的"_s << u"编码: R"_s << u"类型: 五笔86版"_s;
        QTest::newRow("a punctuation mark shows its key")
            << u"，的"_s << 0 << 600 << true << u"，"_s << u"编码: ,"_s << u"类型: 五笔86版"_s;
        QTest::newRow("a mark in pinyin")
            << u"、的"_s << 2 << 600 << true << u"、"_s << u"编码: \\"_s << u"类型: 全拼"_s;
        // Marks get their key even with no dictionary; only the type line stays empty.
        QTest::newRow("a mark without a dictionary")
            << u"《中》"_s << 3 << 600 << true << u"《"_s << u"编码: <"_s << u"类型:"_s;
        // A character the dictionary lacks still gets the focus and the type line; only its code
        // is blank.
        QTest::newRow("no entry") << u"가的"_s << 0 << 600 << true << u"가"_s << u"编码:"_s
                                  << u"类型: 五笔86版"_s;
        QTest::newRow("pinyin") << u"中国"_s << 2 << 600 << true << u"中国"_s
                                << u"编码: ZHONGGUO [ 中: ZHONG ]"_s << u"类型: 全拼"_s;
        // With nothing to look words up in, the focus shrinks to the single character at the
        // caret.
        QTest::newRow("no lookup dictionary")
            << u"中国"_s << 3 << 600 << true << u"中"_s << u"编码:"_s << u"类型:"_s;
        QTest::newRow("English text is not looked up")
            << u"on the way"_s << 0 << 600 << true << u"o"_s << u"编码:"_s << u"类型:"_s;
    }
    void focusAndCodeLine()
    {
        QFETCH(QString, text);
        QFETCH(int, codeType);
        QFETCH(int, width);
        QFETCH(bool, upperCase);
        Lesson l(CatWbText, text, codeType, QSize(width, 400), PageLayout::SingleLine);
        QVERIFY(l.loaded);
        RunOptions options = l.run.Options();
        options.codeUpperCase = upperCase;
        // The case is switched after loading, so the code line has to follow the options without a
        // reload.
        l.run.SetOptions(options);
        QTEST(l.focus(), "focus");
        const auto lines = l.run.StatusTexts();
        QTEST(lines[4], "codeLine");
        QTEST(lines[5], "typeLine");
    }

    void focusFollowsTheCaret()
    {
        Lesson l(CatChiTest, u"中国人民的"_s);
        QCOMPARE(l.focus(), u"中国人民"_s);
        l.host.Type(l.run, u"中");
        QCOMPARE(l.run.FocusStart(), 1);
        QCOMPARE(l.focus(), u"国人"_s);
        l.host.Type(l.run, u"国");
        // Stepping back onto 国 must restore its word. The count of 2 also shows that codes from
        // earlier lookups do not pile up.
        l.host.Play(l.run, l.run.TypeBackspace());
        QCOMPARE(l.focus(), u"国人"_s);
        QCOMPARE(l.run.CodeCount(), 2);
    }

    void keyGuidance_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("keyboardKind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<bool>("marks");

        QTest::newRow("Wubi basic: the longest word's code")
            << int(CatWbBase86) << int(KbWubi86) << u"中国人民 的"_s << false << u"klwn"_s << false;
        QTest::newRow("Wubi basic: a character's own code")
            << int(CatWbBase86) << int(KbWubi86) << u"王 的"_s << false << u"ggg"_s << false;
        // The character stands in for a missing code only below 256: x is 120 and becomes its own
        // key, while 가 in the next row is 44032 and gets none.
        QTest::newRow("Wubi basic: no entry, below 256")
            << int(CatWbBase86) << int(KbWubi86) << u"x 的"_s << false << u"x"_s << false;
        QTest::newRow("Wubi basic: no entry, no key")
            << int(CatWbBase86) << int(KbWubi86) << u"가 的"_s << false << QString() << false;
        QTest::newRow("Wubi 98 basic uses what the dictionary says")
            << int(CatWbBase98) << int(KbWubi98) << u"中国人民"_s << false << u"klwn"_s << false;
        // 王 has the code ggg, as the row above shows, but here only its first letter is pointed
        // out.
        QTest::newRow("radical practice: first letter of the code")
            << int(CatZigen86) << int(KbWubi86) << u"王木"_s << false << u"g"_s << true;
        QTest::newRow("radical practice: no entry, the character")
            << int(CatZigen86) << int(KbWubi86) << u"x王"_s << false << u"x"_s << true;
        QTest::newRow("key practice: the character")
            << int(CatBaseKey) << int(KbEnglish) << u"fj"_s << false << u"f"_s << true;
        QTest::newRow("key practice: Caps Lock on")
            << int(CatBaseKey) << int(KbEnglish) << u"fj"_s << true << u"f"_s << true;
        QTest::newRow("key practice: a line end is Enter")
            << int(CatBaseKey) << int(KbEnglish) << u"\rf"_s << false << u"\r"_s << true;
        QTest::newRow("number keys")
            << int(CatNumKey) << int(KbNumber) << u"58"_s << false << u"5"_s << true;
    }
    void keyGuidance()
    {
        QFETCH(int, category);
        QFETCH(int, keyboardKind);
        QFETCH(QString, text);
        QFETCH(bool, capsLock);
        // The Wubi 98 dictionary for the Wubi 98 categories, as the code type would pick.
        const int codeType = category == CatWbBase98 ? 1 : 0;
        Lesson l(category, text, codeType, QSize(885, 660), PageLayout::SingleLine, keyboardKind);
        l.host.capsLock = capsLock;
        // Caps Lock changed after the constructor had already done its lookup, so the lookup is
        // repeated to let the keyboard see it.
        l.run.FocusLookup();
        QVERIFY(l.run.Keyboard());
        QCOMPARE(l.run.Keyboard()->Kind(), keyboardKind);
        // The last code in the list is the one for the longest word; its first four letters are
        // what the keyboard must point out.
        if (category == CatWbBase98) {
            // Whatever the Wubi 98 code of the word is, the keyboard shows it.
            const DT* word = l.run.Code(l.run.CodeCount() - 1);
            QVERIFY(word);
            QCOMPARE(l.targets(), word->Value().left(4).toString());
        } else {
            QTEST(l.targets(), "targets");
        }
        QTEST(l.run.Keyboard()->MarksWanted(), "marks");
        // The Caps Lock key is marked only when the lock is on and the keyboard is the English
        // one.
        QCOMPARE(l.run.Keyboard()->CapsMark() >= 0, capsLock && keyboardKind == KbEnglish);
    }

    void statusTexts()
    {
        Lesson none(CatChiTest, QString());
        QCOMPARE(none.run.StatusTexts(),
                 (std::array<QString, 6>{u"字数: 0 / 0"_s, u"页数: 0 / 0"_s, u"速度:"_s,
                                         u"正确率:"_s, u"编码:"_s, u"类型:"_s}));

        // Two characters a line and one line a page: nine characters make five pages, the last
        // holding one.
        Lesson l(CatWbText, u"中国人民万岁，的了"_s, 0, QSize(90, 400), PageLayout::SingleLine);
        QCOMPARE(l.run.PageCount(), 5);
        QCOMPARE(
            l.run.StatusTexts(),
            (std::array<QString, 6>{u"字数: 0 / 9"_s, u"页数: 1 / 5"_s, u"速度:"_s, u"正确率:"_s,
                                    u"编码: KHLG [ 中: K ]"_s, u"类型: 五笔86版"_s}));
        // The x stands where 民 belongs, so three of four are right: 75 %. Two ticks are two
        // seconds, and three right characters in that time make 90 a minute. The caret at 4 is on
        // the third page, where 万岁 is next.
        l.host.Type(l.run, u"中国人x");
        l.host.Play(l.run, l.run.OnSecondTick());
        l.host.Play(l.run, l.run.OnSecondTick());
        QCOMPARE(l.run.StatusTexts(),
                 (std::array<QString, 6>{u"字数: 4 / 9"_s, u"页数: 3 / 5"_s, u"速度: 90 字符/分"_s,
                                         u"正确率: 75 %"_s, u"编码: DNMQ [ 万: DNV ]"_s,
                                         u"类型: 五笔86版"_s}));

        // After stopping with the place kept, counting starts at the caret.
        l.host.Play(l.run, l.run.StopRun(true));
        // Four of the nine characters lie behind the caret, so five remain to be counted, and the
        // speed is blank again.
        QCOMPARE(l.run.StatusTexts()[0], u"字数: 0 / 5"_s);
        QCOMPARE(l.run.StatusTexts()[2], u"速度:"_s);
    }
};

QTEST_GUILESS_MAIN(TestFocusLookup)
#include "tst_focuslookup.moc"
