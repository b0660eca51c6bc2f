#pragma once

#include "common/chardata.h"
#include "lessons/lessontext.h"

#include <QRect>
#include <QSize>
#include <bitset>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CharMetrics;

// A rectangle as the layout computes it: right and bottom lie just outside.
struct ViewRect
{
    int left = 0, top = 0, right = 0, bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    ViewRect Inset(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The spacing and margin settings the layout works with.
// The most spacing after a character that the settings sheet accepts. A
// settings file may hold any number; the layout takes it within 0 and this,
// so that the boxes and spans drawn over cells stay within int.
inline constexpr int MaxCharExtra = 10000;

struct LayoutOptions
{
    int charExtra = 0; // after every character
    int rowExtra = 10; // between rows, and between line pairs in mode 1
    int marginLeft = 25, marginTop = 25, marginRight = 25, marginBottom = 25;
    int lineCount = 5; // lines per page, 0 = as many as fit
};

// How the typing view places its text: character widths through a width
// cache, the text box of each view mode, and lines and pages laid into the
// cells' x and y.
class PageLayout final
{
public:
    enum ViewMode
    {
        SingleLine = 0,
        LinePairs = 1,
        TwoBoxes = 2,
        Overlay = 3
    };
    static constexpr int ViewModeCount = 4;
    // "单行", "行间对照", "上下分页", "覆盖式"; another number as itself.
    static QString ViewModeName(int mode);
    enum FontFlag
    {
        ChineseFont = 1,
        EnglishFont = 2,
        BothFonts = 3
    };
    static constexpr int ReturnMarkWidth = 18; // both halves of the sprite
    static constexpr int ReturnMarkHeight = 9;

    explicit PageLayout(const CharMetrics* metrics = nullptr);
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    void SetMetrics(const CharMetrics* metrics) { this->metrics = metrics; }
    const CharMetrics* Metrics() const { return metrics; }
    // The spacing after each character is taken within 0 and MaxCharExtra.
    void SetOptions(const LayoutOptions& options);
    const LayoutOptions& Options() const { return options; }

    // After a font was made anew: forgets its measured widths and takes the
    // heights. The blank is measured again for the language last given.
    void MakeFonts(int which);
    // The blank is as wide as in the font of the text's language (English:
    // the English font; Chinese and other: the Chinese font).
    void MeasureBlank(TextLanguage language);

    int CharWidth(char16_t c)
    {
        const int w = widthCache[c];
        return w != 0 ? w : measure(c);
    }
    int LineHeight() const { return lineHeight; }
    int EnglishHeight() const { return englishHeight; }
    int ChineseHeight() const { return chineseHeight; }

    // Geometry of a view mode in a client area of the given size. With
    // withKeyboard (mode 0 only) the box stays at the top and the keyboard
    // gets the rest.
    void ApplyViewMode(int mode, QSize client, bool withKeyboard);
    int Mode() const { return mode; }
    ViewRect Box() const { return box; }
    ViewRect LowerBox() const { return lowerBox; } // mode 2 only
    ViewRect Frame() const { return box.Inset(3); }
    ViewRect LowerFrame() const { return lowerBox.IsNull() ? ViewRect{} : lowerBox.Inset(3); }
    ViewRect TextRect() const { return textRect; }
    ViewRect KeyboardArea() const { return keyboardArea; } // null without a keyboard
    int TypedRowOffset() const { return typedRowOffset; }
    int LinePitch() const { return linePitch; }
    int LinesPerPage() const { return linesPerPage; }

    // Lays out count cells (the terminator not included) from the first one
    // into lines and pages. False when memory ran out, or when carryOn,
    // which hears the cells laid out so far at each page, said stop; no
    // pages are left then.
    bool Paginate(CHARDATA* cells, qsizetype count, int category,
                  const std::function<bool(qsizetype done)>& carryOn = {});
    // Lays out one line from start at (x0, y), a cell at a time; returns the
    // first cell of the next line. Paginate lays out exactly as if it called
    // this for every line.
    qsizetype BreakLine(CHARDATA* cells, qsizetype start, qsizetype count, int x0, int y,
                        bool blanksOnly);
    // Paginate in steps, for a text too long to lay out at once: walks the
    // pages from from (a page's first cell) without placing a cell, adding
    // each page's first cell to starts, until at least most cells are
    // walked; returns where the next page starts, or count (added to starts
    // too) at the text's end. The pages come out as Paginate's.
    qsizetype FindPageStarts(const CHARDATA* cells, qsizetype count, int category, qsizetype from,
                             qsizetype most, std::vector<qsizetype>& starts);
    // Places the cells of the page from start as Paginate would; returns
    // where the page ends.
    qsizetype PlacePage(CHARDATA* cells, qsizetype count, int category, qsizetype start);
    // The first cell of each page, then the text end.
    const std::vector<qsizetype>& PageStarts() const { return pageStarts; }
    int PageCount() const { return int(pageStarts.empty() ? 0 : pageStarts.size() - 1); }
    void ClearPages() { pageStarts.clear(); }
    // Pages laid out elsewhere (on a Detached copy of the same geometry).
    void SetPageStarts(std::vector<qsizetype> starts) { pageStarts = std::move(starts); }
    std::vector<qsizetype> TakePageStarts() { return std::exchange(pageStarts, {}); }

    // A copy to lay a lesson out on another thread: the geometry, options
    // and widths measured so far, without metrics and without pages. Every
    // character the lesson holds must be measured on it (MeasureChars, with
    // metrics lent for the time) before it goes: a copy without metrics
    // measures nothing.
    std::unique_ptr<PageLayout> Detached() const;
    // Measures the marked code units not measured yet, from the code unit
    // from on and at most most of them; returns where to go on (65536 once
    // every one is measured).
    int MeasureChars(const std::bitset<65536>& chars, int from = 0, int most = 65536);
    // Whether lines and pages would break the same in both.
    bool SameGeometry(const PageLayout& other) const;

    // The Wubi basic practice categories break lines only at blanks.
    static bool BreaksOnlyAtBlanks(int category);

private:
    int measure(char16_t c);
    const quint32* stepTable();
    template <typename Cell>
    qsizetype quickLine(Cell* cells, qsizetype start, qsizetype count, int x0, int y,
                        bool blanksOnly, const quint32* steps, const quint8* classes);
    // Room for the pages a long text will need, reckoned from the first.
    static void reservePageStarts(std::vector<qsizetype>& starts, qsizetype at, qsizetype count);
    static qsizetype lineEnd(const CHARDATA* cells, qsizetype start, qsizetype last,
                             qsizetype count, bool blanksOnly, const quint8* classes);

    const CharMetrics* metrics;
    LayoutOptions options;
    std::unique_ptr<int[]> widthCache;
    // Paginate's table: per code unit the width plus the spacing, or a step
    // wide enough to end any line for the cells it must take one by one.
    // Made again after a width or the spacing changed.
    std::unique_ptr<quint32[]> steps;
    bool stepsStale = true;
    int blankLanguage = -1; // none measured yet
    int englishHeight = 0;
    int chineseHeight = 0;
    int lineHeight = 0;

    int mode = SingleLine;
    ViewRect box;
    ViewRect lowerBox;
    ViewRect textRect;
    ViewRect keyboardArea;
    int typedRowOffset = 0;
    int linePitch = 0;
    int linesPerPage = 1;

    std::vector<qsizetype> pageStarts;
};
