/*
 * Checks how PageLayout turns a view size and LayoutOptions into boxes and line counts, and how it
 * then breaks lesson cells into lines and pages. The layouts stand on fixed or made-up character
 * widths, so the expected pixels can be worked out by hand. Tests that paginate apply a view
 * first, after any SetOptions; Paginate then writes x and y into the cells and leaves the page
 * starts in the layout. Helpers make cells from a string, read lines back from the coordinates,
 * and rebuild the pages with BreakLine as a reference for Paginate.
 */
#include "lessons/lessoncategory.h"
#include "lessons/lessonchars.h"
#include "typing/charmetrics.h"
#include "typing/fixedcharmetrics.h"
#include "typing/pagelayout.h"

#include <QTest>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Asks LessonChars for the length first, then has it fill the cells. The vector holds one cell
// more than the text, so callers pass size() - 1 as the count: "abc" gives 4 cells and a count of
// 3.
std::vector<CHARDATA> cellsOf(const QString& text)
{
    std::vector<CHARDATA> cells(size_t(LessonChars(text)) + 1);
    LessonChars(text, cells.data());
    return cells;
}

// Lays the text out in a line `width` pixels wide (no margins, letters 8
// pixels, other characters 16) and reads the lines back from the cells.
QStringList linesOf(int category, const QString& text, int width)
{
    FixedCharMetrics metrics(8, 16, 16);
    PageLayout layout(&metrics);
    LayoutOptions options;
    options.marginLeft = options.marginRight = options.marginTop = options.marginBottom = 0;
    // A count of 0 takes as many lines as fit, so no page ends early after a set number of lines.
    options.lineCount = 0;
    options.rowExtra = 0;
    layout.SetOptions(options);
    // Even with zero margins the text starts 4 pixels inside the box on either side, so the view
    // is 8 pixels wider than the line wanted. The height leaves room for 3992 / 16 = 249 lines,
    // which keeps these short texts on one page.
    layout.ApplyViewMode(PageLayout::Overlay, QSize(width + 8, 4000), false);
    std::vector<CHARDATA> cells = cellsOf(text);
    const qsizetype count = qsizetype(cells.size()) - 1;
    // A failure comes back as a line that no row expects, so the comparison in lineBreaking fails
    // and shows it.
    if (!layout.Paginate(cells.data(), count, category)) return {u"<failed>"_s};
    QStringList lines;
    int x = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Lines are told apart by y alone, which works because the whole text is on one page and
        // neighbouring lines differ in y.
        if (i == 0 || cells[i].y != cells[i - 1].y) {
            lines << QString();
            x = layout.TextRect().left;
        }
        // Cells of a line stand side by side.
        if (cells[i].x != x)
            return {u"<cell %1 at x %2, expected %3>"_s.arg(i).arg(cells[i].x).arg(x)};
        // The next cell has to start where this one ends. A gap or an overlap ends the walk with
        // the cell's index and both positions.
        x += layout.CharWidth(cells[i].target);
        lines.last() += QChar(cells[i].target);
    }
    return lines;
}

// Counts how often each font is asked for a width.
class CountingMetrics final : public CharMetrics
{
public:
    // Mutable because the width functions that raise the counters are const.
    mutable int englishCalls = 0;
    mutable int chineseCalls = 0;
    int EnglishWidth(char16_t c) const override
    {
        ++englishCalls;
        // The blank is 5 pixels here and 11 in the Chinese font, other characters 7 and 13, so a
        // width alone tells which font was asked.
        return c == u' ' ? 5 : 7;
    }
    int ChineseWidth(char16_t c) const override
    {
        ++chineseCalls;
        return c == u' ' ? 11 : 13;
    }
    // The heights differ too, so widthCache can see that LineHeight takes the larger one, 17.
    int EnglishHeight() const override { return 15; }
    int ChineseHeight() const override { return 17; }
};

// Widths that differ from character to character, and none for a zero
// width space.
class VaryingMetrics final : public CharMetrics
{
public:
    // Characters below 128 get 5 to 8 pixels and the others 14 to 16, by their code: 'a' is 97, so
    // 5 + 97 % 4 = 6.
    int widthOf(char16_t c) const
    {
        if (c == u'\u200B') return 0;
        return c < 128 ? 5 + c % 4 : 14 + c % 3;
    }
    int EnglishWidth(char16_t c) const override { return widthOf(c); }
    // One pixel more than the English font gives for the same character, so a cell measured with
    // the wrong font shifts those after it.
    int ChineseWidth(char16_t c) const override { return widthOf(c) + 1; }
    int EnglishHeight() const override { return 15; }
    int ChineseHeight() const override { return 17; }
};

// A few thousand cells of words, Chinese runs, blanks of both kinds, line
// ends and zero width spaces, the same for every run.
std::vector<CHARDATA> mixedCells()
{
    // Each piece must end in a zero within its 8 units, because the copying loop below stops
    // there. That limits a piece to 7 characters.
    const char16_t pieces[][8] = {u"the ", u"quick", u"中文字", u"\u3000",
                                  u"\r",   u"ab,",   u"\u200B", u"一二三四五",
                                  u" ",    u"x",     u"汉字 ",  u"longer"};
    std::vector<CHARDATA> cells;
    quint32 seed = 12345;
    // The last piece may run past the mark: from 5999 cells the longest one, of 6 characters,
    // leads to 6005.
    while (cells.size() < 6000) {
        // Unsigned 32-bit arithmetic wraps around, so the sequence follows from the fixed seed
        // alone. The index comes from the upper 16 bits, since the low bits of such a generator
        // repeat after short periods.
        seed = seed * 1103515245 + 12345;
        const size_t piece = (seed >> 16) % std::size(pieces);
        for (const char16_t* p = pieces[piece]; *p; ++p)
            cells.push_back(CHARDATA{*p, 0, 0, 0});
    }
    // The closing cell, which the caller leaves out of its count.
    cells.push_back(CHARDATA{});
    return cells;
}

// Lines and pages as BreakLine lays them one by one: what Paginate must give.
std::vector<qsizetype> layOutByLines(PageLayout& layout, CHARDATA* cells, qsizetype count,
                                     int category)
{
    std::vector<qsizetype> starts;
    // Paginate receives the category itself, while BreakLine receives the rule derived from it.
    const bool blanksOnly = PageLayout::BreaksOnlyAtBlanks(category);
    const ViewRect text = layout.TextRect();
    int line = 0, y = text.top;
    for (qsizetype i = 0; i < count;) {
        // The start is noted before the line is laid, while i still points at the page's first
        // cell.
        if (line == 0) starts.push_back(i);
        // Places one line at the given left and y and returns the index of the next line's first
        // cell. The loop ends because that index moves on even when a single cell is wider than
        // the line.
        i = layout.BreakLine(cells, i, count, text.left, y, blanksOnly);
        if (++line < layout.LinesPerPage() && i < count) {
            y += layout.LinePitch();
        } else {
            line = 0;
            y = text.top;
        }
    }
    // The closing entry, as in PageStarts: page p runs from starts[p] up to starts[p + 1], so n
    // pages give n + 1 entries.
    starts.push_back(count);
    return starts;
}

} // namespace

// Qt Test runs a slot that has a _data partner once for each row. QFETCH and QTEST find the
// columns by the names given to addColumn, so a column has to be renamed in both functions.
class TestPageLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected numbers add up from 25-pixel margins plus 4 pixels, 29 on each side, and
    // 16-pixel rows with 10 between them. A single line holds two rows, 16 + 10 + 16 = 42, in a
    // box of 42 + 58 = 100, centred at (400 - 100) / 2 = 150.
    void geometry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<bool>("withKeyboard");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("lower");
        QTest::addColumn<QRect>("text");
        QTest::addColumn<int>("typedRowOffset");
        QTest::addColumn<int>("linePitch");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<QRect>("keyboard");

        // A 600 x 400 view, 16-pixel lines, the default spacing and margins.
        QTest::newRow("single line, centred")
            << 0 << 5 << false << QRect(0, 150, 600, 100) << QRect() << QRect(29, 179, 542, 42)
            << 26 << 42 << 1 << QRect();
        // With a keyboard the box is no longer centred: it moves to the top and the keyboard gets
        // the remaining 300 pixels.
        QTest::newRow("single line over a keyboard")
            << 0 << 5 << true << QRect(0, 0, 600, 100) << QRect() << QRect(29, 29, 542, 42) << 26
            << 42 << 1 << QRect(0, 100, 600, 300);
        // A pair takes 2 * 26 = 52 pixels and the last one needs no gap below it, so the text is 3
        // * 52 - 10 = 146 high and the box 146 + 58 = 204.
        QTest::newRow("line pairs, 3 lines")
            << 1 << 3 << false << QRect(0, 98, 600, 204) << QRect() << QRect(29, 127, 542, 146)
            << 26 << 52 << 3 << QRect();
        // The gap not needed after the last pair counts as room: (342 + 10) / 52 gives 6.
        QTest::newRow("line pairs, as many as fit")
            << 1 << 0 << false << QRect(0, 0, 600, 400) << QRect() << QRect(29, 29, 542, 342) << 26
            << 52 << 6 << QRect();
        QTest::newRow("line pairs drop the keyboard")
            << 1 << 3 << true << QRect(0, 98, 600, 204) << QRect() << QRect(29, 127, 542, 146) << 26
            << 52 << 3 << QRect();
        // Each half keeps 200 - 58 = 142 pixels for text, and (142 + 10) / 26 gives 5 lines. The
        // typed row lies one box height lower, hence the offset of 200.
        QTest::newRow("two boxes, halves")
            << 2 << 0 << false << QRect(0, 0, 600, 200) << QRect(0, 200, 600, 200)
            << QRect(29, 29, 542, 142) << 200 << 26 << 5 << QRect();
        // The text is 5 * 26 - 10 = 120 high and each box 178. Both are centred together, (400 -
        // 356) / 2 = 22, so the lower one begins at 22 + 178 = 200.
        QTest::newRow("two boxes, 5 lines")
            << 2 << 5 << false << QRect(0, 22, 600, 178) << QRect(0, 200, 600, 178)
            << QRect(29, 51, 542, 120) << 178 << 26 << 5 << QRect();
        // The typed row falls on the text row, so the offset is 0 and a line needs one row of 26
        // pixels instead of two.
        QTest::newRow("overlay, 5 lines") << 3 << 5 << false << QRect(0, 111, 600, 178) << QRect()
                                          << QRect(29, 140, 542, 120) << 0 << 26 << 5 << QRect();
        // The 50 lines are cut to what the view holds: (342 + 10) / 26 gives 13.
        QTest::newRow("overlay, more lines than fit")
            << 3 << 50 << false << QRect(0, 0, 600, 400) << QRect() << QRect(29, 29, 542, 342) << 0
            << 26 << 13 << QRect();
    }
    void geometry()
    {
        QFETCH(int, mode);
        QFETCH(int, lineCount);
        QFETCH(bool, withKeyboard);
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        LayoutOptions options;
        options.lineCount = lineCount;
        layout.SetOptions(options);
        layout.ApplyViewMode(mode, QSize(600, 400), withKeyboard);
        QTEST(layout.Box().ToQRect(), "box");
        QTEST(layout.LowerBox().ToQRect(), "lower");
        QTEST(layout.TextRect().ToQRect(), "text");
        QTEST(layout.TypedRowOffset(), "typedRowOffset");
        QTEST(layout.LinePitch(), "linePitch");
        QTEST(layout.LinesPerPage(), "linesPerPage");
        QTEST(layout.KeyboardArea().ToQRect(), "keyboard");
        // Not a column, because it follows from the box in the same way for each row.
        QCOMPARE(layout.Frame(), layout.Box().Inset(3));
    }

    // The expected lines keep their blanks and line ends, so joined together they give the text
    // again. In the first row the ten letters of "hello world" already fill 80 pixels, which
    // leaves no room for the blank between them, and the break goes back to just behind that
    // blank.
    void lineBreaking_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("lines");

        // 80 pixels: ten letters or five Chinese characters.
        QTest::newRow("English breaks after a blank")
            << int(CatEngText) << u"hello world again"_s << 80
            << QStringList{u"hello "_s, u"world "_s, u"again"_s};
        // With no blank to go back to, the line ends before the first cell that does not fit: ten
        // letters take 80 pixels, and k would end at 88.
        QTest::newRow("word longer than the line is split at the edge")
            << int(CatEngText) << u"abcdefghijklmno"_s << 80
            << QStringList{u"abcdefghij"_s, u"klmno"_s};
        // The letters fill the line exactly. The blank stays with them although it reaches past
        // the right edge, so the next line starts with a letter.
        QTest::newRow("overflowing blank hangs at the line end")
            << int(CatEngText) << u"abcdefghij klm"_s << 80
            << QStringList{u"abcdefghij "_s, u"klm"_s};
        QTest::newRow("line end belongs to its line")
            << int(CatEngText) << u"ab\rcd\r"_s << 80 << QStringList{u"ab\r"_s, u"cd\r"_s};
        QTest::newRow("Chinese breaks before any character")
            << int(CatChiTest) << u"一二三四五六七"_s << 80
            << QStringList{u"一二三四五"_s, u"六七"_s};
        // Four characters take 64 pixels and six letters 48, 112 in all. The break goes back to
        // the change from Chinese to English, not into the word.
        QTest::newRow("English word after Chinese moves whole")
            << int(CatChiTest) << u"一二三四abcdef"_s << 80
            << QStringList{u"一二三四"_s, u"abcdef"_s};
        // The character that overflows is itself a place to break before: 72 + 16 = 88 pixels, so
        // it opens the next line.
        QTest::newRow("overflowing Chinese candidate moves on")
            << int(CatChiTest) << u"abcdefghi中x"_s << 80 << QStringList{u"abcdefghi"_s, u"中x"_s};
        // The last candidate on the line wins: the break falls between 中 and c, not back at the
        // blank.
        QTest::newRow("English after Chinese after a blank")
            << int(CatChiTest) << u"ab 中cdefghijk"_s << 80
            << QStringList{u"ab 中"_s, u"cdefghijk"_s};
        // The five characters after the blank need exactly 5 * 16 = 80 pixels and move down whole,
        // although 三四 would still have fitted.
        QTest::newRow("Wubi basic breaks only at blanks")
            << int(CatWbBase86) << u"一二 三四五六七"_s << 80
            << QStringList{u"一二 "_s, u"三四五六七"_s};
        QTest::newRow("Wubi 98 basic too") << int(CatWbBase98) << u"一二 三四五六七"_s << 80
                                           << QStringList{u"一二 "_s, u"三四五六七"_s};
        // Text and width are those of the two rows above; the category alone allows the break
        // between characters.
        QTest::newRow("the same words in an article")
            << int(CatWbText) << u"一二 三四五六七"_s << 80
            << QStringList{u"一二 三四"_s, u"五六七"_s};
        // Without a blank the rule has nothing to break at, so the word is split at the edge,
        // after 5 * 16 = 80 pixels.
        QTest::newRow("Wubi basic word longer than the line")
            << int(CatWbBase86) << u"一二三四五六七"_s << 80
            << QStringList{u"一二三四五"_s, u"六七"_s};
        // A 16-pixel cell cannot fit into 12 pixels, yet each line takes one. An empty line would
        // keep the layout from moving on.
        QTest::newRow("a cell wider than the line keeps a line")
            << int(CatChiTest) << u"中中"_s << 12 << QStringList{u"中"_s, u"中"_s};
        QTest::newRow("ideographic space is a break candidate")
            << int(CatWbBase86) << u"一二\u3000三四五六七"_s << 80
            << QStringList{u"一二\u3000"_s, u"三四五六七"_s};
    }
    void lineBreaking()
    {
        QFETCH(int, category);
        QFETCH(QString, text);
        QFETCH(int, width);
        QTEST(linesOf(category, text, width), "lines");
    }

    void singleLinePages()
    {
        // One line per page; a line longer than the box wraps into more pages.
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        LayoutOptions options;
        options.marginLeft = options.marginRight = 0;
        layout.SetOptions(options);
        layout.ApplyViewMode(PageLayout::SingleLine, QSize(88, 400), false);
        std::vector<CHARDATA> cells = cellsOf(u"ab\rcd\rabcdefghijklmno"_s);
        QVERIFY(layout.Paginate(cells.data(), qsizetype(cells.size()) - 1, CatEngText));
        // The starts 3 and 6 follow the line ends, 16 comes ten letters of 8 pixels later, and 21
        // is the cell count that closes the list. Five entries therefore mean four pages.
        QCOMPARE(layout.PageStarts(), (std::vector<qsizetype>{0, 3, 6, 16, 21}));
        QCOMPARE(layout.PageCount(), 4);
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            QCOMPARE(int(cells[i].y), layout.TextRect().top);
    }

    void linesAndPages()
    {
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        LayoutOptions options;
        options.marginLeft = options.marginRight = 0;
        options.lineCount = 2;
        layout.SetOptions(options);
        layout.ApplyViewMode(PageLayout::LinePairs, QSize(88, 400), false);
        QCOMPARE(layout.LinesPerPage(), 2);
        std::vector<CHARDATA> cells = cellsOf(u"a\rb\rc\rd\re"_s);
        QVERIFY(layout.Paginate(cells.data(), qsizetype(cells.size()) - 1, CatEngText));
        // A letter and its line end make two cells a line and four a page, which leaves the e at
        // index 8 alone on the third page.
        QCOMPARE(layout.PageStarts(), (std::vector<qsizetype>{0, 4, 8, 9}));
        const int top = layout.TextRect().top;
        const int pitch = layout.LinePitch();
        const int ys[] = {top, top,         top + pitch, top + pitch, top,
                          top, top + pitch, top + pitch, top};
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int(cells[size_t(i)].y), ys[i]);
        // Cell 2, the b, opens a line and stands at its left edge; cell 1, the line end after a,
        // stands one letter further right.
        QCOMPARE(int(cells[2].x), layout.TextRect().left);
        QCOMPARE(int(cells[1].x), layout.TextRect().left + 8);
    }

    // The line is 88 - 8 = 80 pixels wide and each letter takes 8 + 2 = 10, so eight fit and the
    // ninth, index 8, opens the second line.
    void charExtraWidensEveryCell()
    {
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        LayoutOptions options;
        options.marginLeft = options.marginRight = 0;
        options.charExtra = 2;
        layout.SetOptions(options);
        layout.ApplyViewMode(PageLayout::Overlay, QSize(88, 400), false);
        std::vector<CHARDATA> cells = cellsOf(u"abcdefghij"_s);
        QVERIFY(layout.Paginate(cells.data(), 10, CatEngText));
        QCOMPARE(int(cells[1].x), 4 + 10);
        QCOMPARE(layout.PageStarts(), (std::vector<qsizetype>{0, 10})); // 8 a line, one page
        QCOMPARE(int(cells[8].y), int(cells[0].y) + layout.LinePitch());
    }

    // The settings file reaches the layout unchecked, and the dialogs
    // themselves allow a million lines and 10000-pixel gaps: such values
    // fill the view and break every cell, whatever the sums come to.
    void hugeSettingsStayInTheView()
    {
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        LayoutOptions options;
        // With this gap a pair takes 2 * (16 + 10000) = 20032 pixels, and a million pairs over 20
        // billion, far more than a 32-bit int holds.
        options.lineCount = 1000000;
        options.rowExtra = 10000;
        layout.SetOptions(options);
        layout.ApplyViewMode(PageLayout::LinePairs, QSize(600, 400), false);
        QCOMPARE(layout.Box().ToQRect(), QRect(0, 0, 600, 400));
        // One pair is already taller than the view, yet the count stays at 1 and does not drop to
        // 0.
        QCOMPARE(layout.LinesPerPage(), 1);
        layout.ApplyViewMode(PageLayout::TwoBoxes, QSize(600, 400), false);
        QCOMPARE(layout.LowerBox().ToQRect(), QRect(0, 200, 600, 200));

        options = LayoutOptions();
        options.charExtra = -3; // no sheet takes it; cells never step back
        layout.SetOptions(options);
        QCOMPARE(layout.Options().charExtra, 0);
        options.charExtra = std::numeric_limits<int>::max();
        layout.SetOptions(options);
        QCOMPARE(layout.Options().charExtra, MaxCharExtra);
        layout.ApplyViewMode(PageLayout::Overlay, QSize(600, 400), false);
        std::vector<CHARDATA> cells = cellsOf(u"abc"_s);
        QVERIFY(layout.Paginate(cells.data(), 3, CatEngText));
        // The spacing after one letter already overruns the line, so a, b and c each get a line of
        // their own.
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(int(cells[i].x), layout.TextRect().left);
            QCOMPARE(int(cells[i].y), layout.TextRect().top + int(i) * layout.LinePitch());
        }
    }

    // Paginate walks the lines faster than BreakLine but must place every
    // cell where BreakLine does, whatever the widths, spacing and view.
    void paginateAgreesWithBreakLine_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("charExtra");
        QTest::addColumn<int>("marginLeft");
        QTest::addColumn<QSize>("client");

        QTest::newRow("Chinese") << int(CatChiTest) << 0 << 25 << QSize(700, 450);
        QTest::newRow("English, spaced") << int(CatEngText) << 3 << 25 << QSize(700, 450);
        QTest::newRow("blanks only") << int(CatWbBase86) << 0 << 25 << QSize(700, 450);
        // The text is 70 - 58 = 12 pixels wide: a letter of 5 to 8 pixels plus 1 fits, a Chinese
        // character does not.
        QTest::newRow("narrow") << int(CatChiTest) << 1 << 25 << QSize(70, 450);
        // Only 60 - 58 = 2 pixels are left, less than the narrowest letter, so the lines depend on
        // the rule that a line takes at least one cell.
        QTest::newRow("narrower than a cell") << int(CatChiTest) << 0 << 25 << QSize(60, 450);
        // Taken as it stands, -8 would make a 5-pixel letter step 3 pixels back.
        QTest::newRow("negative spacing") << int(CatChiTest) << -8 << 25 << QSize(700, 450);
        QTest::newRow("line left of the view") << int(CatEngText) << 0 << -200 << QSize(700, 450);
        QTest::newRow("wider than 65535") << int(CatChiTest) << 0 << 25 << QSize(70000, 450);
        QTest::newRow("huge spacing")
            << int(CatEngText) << std::numeric_limits<int>::max() << 25 << QSize(700, 450);
    }
    void paginateAgreesWithBreakLine()
    {
        QFETCH(int, category);
        QFETCH(int, charExtra);
        QFETCH(int, marginLeft);
        QFETCH(QSize, client);
        VaryingMetrics metrics;
        LayoutOptions options;
        options.charExtra = charExtra;
        options.marginLeft = marginLeft;
        LayoutOptions other = options;
        other.charExtra = 5;
        std::vector<CHARDATA> cells = mixedCells();
        const qsizetype count = qsizetype(cells.size()) - 1;

        // A fresh layout measures as it goes; the second run finds every
        // width measured; a run after other spacing must not keep the old.
        PageLayout layout(&metrics);
        for (const LayoutOptions& o : {options, options, other, options}) {
            std::vector<CHARDATA> expected = cells;
            // Made anew in each round, so no width or spacing from an earlier one can reach the
            // expected values.
            PageLayout reference(&metrics);
            reference.SetOptions(o);
            reference.ApplyViewMode(PageLayout::TwoBoxes, client, false);
            const std::vector<qsizetype> starts =
                layOutByLines(reference, expected.data(), count, category);

            layout.SetOptions(o);
            layout.ApplyViewMode(PageLayout::TwoBoxes, client, false);
            QVERIFY(layout.Paginate(cells.data(), count, category));
            QCOMPARE(layout.PageStarts(), starts);
            for (qsizetype i = 0; i < count; ++i) {
                // QFAIL leaves the test function, so the message is built for the first cell that
                // differs and no other.
                if (cells[i].x != expected[i].x || cells[i].y != expected[i].y)
                    QFAIL(qPrintable(u"cell %1: (%2, %3), expected (%4, %5)"_s.arg(i)
                                         .arg(cells[i].x)
                                         .arg(cells[i].y)
                                         .arg(expected[i].x)
                                         .arg(expected[i].y)));
            }

            // In slices, as a relayout between events goes: the same pages,
            // and each page placed on its own as Paginate placed it.
            std::vector<qsizetype> found;
            qsizetype next = 0;
            int slices = 0;
            // Each call resumes at the index the last one returned and adds to found. The bound on
            // slices turns a search that stops advancing into a failed comparison instead of an
            // endless loop.
            for (; next < count && slices <= count; ++slices)
                next = layout.FindPageStarts(cells.data(), count, category, next, 7, found);
            QCOMPARE(found, starts);
            // One slice is enough when there is at most one page, whose start and closing entry
            // make two.
            QVERIFY(slices > 1 || starts.size() <= 2);
            std::vector<CHARDATA> paged = cells;
            // Cleared first, so a cell that PlacePage leaves out cannot pass with the position
            // Paginate gave it.
            for (CHARDATA& c : paged)
                c.x = c.y = 0;
            for (size_t p = 0; p + 1 < starts.size(); ++p)
                QCOMPARE(layout.PlacePage(paged.data(), count, category, starts[p]), starts[p + 1]);
            for (qsizetype i = 0; i < count; ++i)
                QVERIFY2(paged[i].x == expected[i].x && paged[i].y == expected[i].y,
                         qPrintable(QString::number(i)));
        }
    }

    // New widths after a font change reach Paginate.
    void paginateTakesNewWidths()
    {
        FixedCharMetrics metrics(8, 16, 16);
        PageLayout layout(&metrics);
        layout.ApplyViewMode(PageLayout::Overlay, QSize(600, 400), false);
        std::vector<CHARDATA> cells = cellsOf(u"abcdefgh"_s);
        QVERIFY(layout.Paginate(cells.data(), 8, CatEngText));
        QCOMPARE(int(cells[7].x), layout.TextRect().left + 7 * 8);
        // The layout keeps the widths it has measured, so the change needs MakeFonts to take
        // effect. The eighth letter then moves from 56 to 70 pixels off the left edge.
        metrics.SetWidths(10, 20);
        layout.MakeFonts(PageLayout::EnglishFont);
        QVERIFY(layout.Paginate(cells.data(), 8, CatEngText));
        QCOMPARE(int(cells[7].x), layout.TextRect().left + 7 * 10);
    }

    void widthCache()
    {
        CountingMetrics metrics;
        PageLayout layout(&metrics);
        QCOMPARE(layout.LineHeight(), 17);
        QCOMPARE(layout.CharWidth(u'a'), 7);
        QCOMPARE(layout.CharWidth(u'a'), 7);
        QCOMPARE(layout.CharWidth(u'中'), 13);
        QCOMPARE(layout.CharWidth(u'中'), 13);
        // Two questions about each character, but one call to each font: the repeats were answered
        // from the cache.
        QCOMPARE(metrics.englishCalls, 1);
        QCOMPARE(metrics.chineseCalls, 1);
        QCOMPARE(layout.CharWidth(13), PageLayout::ReturnMarkWidth / 2);

        // The blank follows the text's language.
        layout.MeasureBlank(TextLanguage::English);
        QCOMPARE(layout.CharWidth(u' '), 5);
        layout.MeasureBlank(TextLanguage::Chinese);
        QCOMPARE(layout.CharWidth(u' '), 11);

        // Remaking the Chinese font forgets only the Chinese font's widths.
        metrics.englishCalls = metrics.chineseCalls = 0;
        layout.MakeFonts(PageLayout::ChineseFont);
        layout.CharWidth(u'a');
        layout.CharWidth(u'中');
        // The width of a was kept, so the English font is not asked again.
        QCOMPARE(metrics.englishCalls, 0);
        QCOMPARE(metrics.chineseCalls, 2); // the blank again, then 中
        layout.MakeFonts(PageLayout::EnglishFont);
        layout.CharWidth(u'a');
        layout.CharWidth(u'中');
        QCOMPARE(metrics.englishCalls, 1);
        // The line end and the blank keep their widths when the English font is remade, as the
        // blank was last measured for Chinese.
        QCOMPARE(layout.CharWidth(13), 9);
        QCOMPARE(layout.CharWidth(u' '), 11);
    }
};

// Runs the tests under a QCoreApplication, which is enough because the metrics classes stand in
// for real fonts. The .moc include has to follow the class, since Q_OBJECT is used in a source
// file.
QTEST_GUILESS_MAIN(TestPageLayout)
#include "tst_pagelayout.moc"
