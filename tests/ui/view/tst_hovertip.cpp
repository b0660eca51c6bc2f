/*
 * Checks the lines a hover tip gives for a point over a lesson, with no window shown. Each data
 * row names a text, the keys typed beforehand and the cell and row pointed at. lines() builds a
 * run on fixed metrics and a fake host, loads the text, types the keys and turns the cell into a
 * point for HoverTip::Lines. Dictionary, options and view mode are set before the text is loaded,
 * and the keys come last because the tip depends on the caret.
 */
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "support/fakehost.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"
#include "view/hovertip.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One dictionary serves all data rows, read on the first call. As a function static it outlives
// the runs that are given its address. A failed load is tried again on the next call, and
// initTestCase stops the tests if it did not load.
const CCodeDict* wubi86()
{
    static CCodeDict dict;
    if (!dict.IsLoaded()) dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"));
    return &dict;
}

// Which band under the cell's top the point falls in; lines() turns it into a vertical offset. It
// travels through the data table as an int.
enum Row
{
    TargetRow,
    TypedRow,
    BelowBoth
};

} // namespace

class TestHoverTip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(wubi86()->IsLoaded()); }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keys"); // typed before hovering
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("typedHit");

        const QStringList zhong{u"中:K"_s, u"中国:KHLG"_s, u"中国人民:KLWN"_s};
        // The carriage return and line feed make one cell, so cell 2 is the line end and not the
        // second half of it.
        QTest::newRow("line end") << u"ab\r\ncd"_s << QString() << 0 << 2 << int(TargetRow) << true
                                  << QStringList{u"回车符"_s} << false;
        QTest::newRow("blank in English") << u"ab cd"_s << QString() << 0 << 2 << int(TargetRow)
                                          << true << QStringList{u"空格"_s} << false;
        QTest::newRow("typed blank") << u"中 国"_s << u"中 "_s << 0 << 1 << int(TypedRow) << true
                                     << QStringList{u"空格"_s} << true;
        QTest::newRow("character and the words from it")
            << u"中国人民万岁"_s << QString() << 0 << 0 << int(TargetRow) << true << zhong << false;
        QTest::newRow("codes as stored")
            << u"中国人民万岁"_s << QString() << 0 << 0 << int(TargetRow) << false
            << QStringList{u"中:k"_s, u"中国:khlg"_s, u"中国人民:klwn"_s} << false;
        // Three characters typed put the caret at 3: 中国 ends at 2 and is listed, 中国人民 would end at
        // 4 and is not. The next row points at the same cell's target, where the caret sets no
        // limit.
        QTest::newRow("words end at the caret on the typed row")
            << u"中国人民万岁"_s << u"中国人"_s << 0 << 0 << int(TypedRow) << true
            << QStringList{u"中:K"_s, u"中国:KHLG"_s} << true;
        QTest::newRow("target row of a typed cell") << u"中国人民万岁"_s << u"中国人"_s << 0 << 0
                                                    << int(TargetRow) << true << zhong << false;
        QTest::newRow("wrong character on the typed row")
            << u"中国人民万岁"_s << u"国"_s << 0 << 0 << int(TypedRow) << true
            << QStringList{u"国:L"_s} << true;
        QTest::newRow("its target on the target row")
            << u"中国人民万岁"_s << u"国"_s << 0 << 0 << int(TargetRow) << true << zhong << false;
        // The point is on the target row, yet the hit counts as typed, because in this mode the
        // typed character covers the target.
        QTest::newRow("overlay: the typed character is the one seen")
            << u"中国人民万岁"_s << u"国"_s << 3 << 0 << int(TargetRow) << true
            << QStringList{u"国:L"_s} << true;
        QTest::newRow("untyped cell has no typed row")
            << u"中国人民万岁"_s << QString() << 0 << 0 << int(TypedRow) << true << QStringList()
            << false;
        QTest::newRow("between the rows") << u"中国人民万岁"_s << QString() << 0 << 0
                                          << int(BelowBoth) << true << QStringList() << false;
        QTest::newRow("English letter has no codes")
            << u"ab cd"_s << QString() << 0 << 0 << int(TargetRow) << true << QStringList()
            << false;
        QTest::newRow("a punctuation mark shows its key")
            << u"中，国"_s << QString() << 0 << 1 << int(TargetRow) << true
            << QStringList{u"，:,"_s} << false;
        QTest::newRow("a closing quote") << u"“中”"_s << QString() << 0 << 2 << int(TargetRow)
                                         << true << QStringList{u"”:\""_s} << false;
        // fcitx5 offers 常见 first under ipmq, then 觉.
        QTest::newRow("the place a character is offered at")
            << u"觉悟"_s << QString() << 0 << 0 << int(TargetRow) << true
            << QStringList{u"觉:IPMQ 2"_s, u"觉悟:IPNG"_s} << false;
        // A Hangul syllable is not in the dictionary, and the word characters after it must not
        // bring up a tip either.
        QTest::newRow("character without an entry")
            << u"가中"_s << QString() << 0 << 0 << int(TargetRow) << true << QStringList() << false;
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QString, keys);
        QFETCH(int, mode);
        QFETCH(int, cell);
        QFETCH(int, row);
        QFETCH(bool, upperCase);

        // Metrics and host are declared before the run, so they are destroyed after it.
        FixedCharMetrics metrics{8, 16, 16};
        FakeHost host;
        TypingRun run(&host);
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.SetDictionary(wubi86());
        RunOptions options;
        options.testModeRandomPage = false;
        options.codeUpperCase = upperCase;
        run.SetOptions(options);
        run.ApplyViewMode(mode, QSize(600, 400), -1, 9);
        QVERIFY(run.LoadText(text));
        (void)run.PlaceAfterLoad(false, 0, 0);
        host.Type(run, keys);

        const CHARDATA& c = run.Cells()[cell];
        const int lineHeight = run.Layout().LineHeight();
        // BelowBoth lies one whole line under the typed row's top, so it misses both rows.
        const int offset = row == TypedRow    ? run.Layout().TypedRowOffset()
                           : row == BelowBoth ? run.Layout().TypedRowOffset() + lineHeight
                                              : 0;
        // The middle of the character, half a line down, keeps the point clear of the cell's
        // edges, which the last check tests on their own.
        const QPoint at(c.x + run.Layout().CharWidth(c.target) / 2, c.y + offset + lineHeight / 2);
        bool typedHit = false;
        // Lines fills typedHit, so this call has to come before the check of it.
        QTEST(HoverTip::Lines(run, at, &typedHit), "lines");
        QTEST(typedHit, "typedHit");

        // A cell's left edge belongs to no cell.
        QVERIFY(HoverTip::Lines(run, QPoint(c.x, at.y())).isEmpty());
    }
};

QTEST_MAIN(TestHoverTip)
#include "tst_hovertip.moc"
