#include "pagelayout.h"

#include "lessons/lessoncategory.h"
#include "typing/charmetrics.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr int CacheSize = 65536;
constexpr char16_t Return = 13;
constexpr char16_t Blank = 32;

// Per code unit: bit 0 white space (as iswspace), bit 1 Chinese character.
// One load per cell keeps the line walk cheap.
enum : quint8
{
    SpaceBit = 1,
    ChineseBit = 2
};

const std::array<quint8, CacheSize>& charClasses()
{
    static const std::array<quint8, CacheSize> table = [] {
        std::array<quint8, CacheSize> t{};
        for (int c = 0; c < CacheSize; ++c) {
            quint8 bits = 0;
            if (QChar::isSpace(char32_t(c))) bits |= SpaceBit;
            if (IsChineseChar(char16_t(c))) bits |= ChineseBit;
            t[c] = bits;
        }
        return t;
    }();
    return table;
}

bool isPrintableAscii(char16_t c)
{
    return c >= 0x21 && c <= 0x7F;
}

// Spacing, margins and the line count come from the settings file unchecked
// (the dialogs allow up to a million lines and 10000-pixel gaps). Cut to this
// before the sums below, which are made in 64 bits, they cannot overflow.
constexpr qint64 Far = 1 << 20;

qint64 bounded(int v)
{
    return std::clamp<qint64>(v, -Far, Far);
}

// A cell's x (low half) and y (high half) in one store.
void place(CHARDATA& cell, quint32 xy)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN &&
                  offsetof(CHARDATA, y) == offsetof(CHARDATA, x) + 2);
    std::memcpy(reinterpret_cast<char*>(&cell) + offsetof(CHARDATA, x), &xy, sizeof xy);
}

// Paginate's step for the cells it takes one by one: wider than any line its
// quick walk lays (those end by 65535), so that the sum overflows the line at
// such a cell. Every other step is below it.
constexpr quint32 Stop = 1 << 27;

// A coordinate of the layout, kept where the difference of two still fits.
int coordinate(qint64 v)
{
    return int(std::clamp<qint64>(v, -(1 << 29), 1 << 29));
}

ViewRect rectOf(qint64 left, qint64 top, qint64 right, qint64 bottom)
{
    return {coordinate(left), coordinate(top), coordinate(right), coordinate(bottom)};
}

} // namespace

QString PageLayout::ViewModeName(int mode)
{
    static const char16_t* const names[ViewModeCount] = {u"单行", u"行间对照", u"上下分页",
                                                         u"覆盖式"};
    return mode >= 0 && mode < ViewModeCount ? QString::fromUtf16(names[mode])
                                             : QString::number(mode);
}

PageLayout::PageLayout(const CharMetrics* metrics)
    : metrics(metrics), widthCache(new int[CacheSize]())
{
    widthCache[Return] = ReturnMarkWidth / 2;
    if (metrics) MakeFonts(BothFonts);
}

void PageLayout::SetOptions(const LayoutOptions& o)
{
    options = o;
    options.charExtra = std::clamp(o.charExtra, 0, MaxCharExtra);
    stepsStale = true;
}

bool PageLayout::BreaksOnlyAtBlanks(int category)
{
    return category == CatWbBase86 || category == CatWbBase98;
}

void PageLayout::MakeFonts(int which)
{
    stepsStale = true;
    if (which & ChineseFont) std::fill(widthCache.get() + 128, widthCache.get() + CacheSize, 0);
    if (which & EnglishFont) {
        std::fill(widthCache.get(), widthCache.get() + 128, 0);
        widthCache[Return] = ReturnMarkWidth / 2;
    }
    if (blankLanguage >= 0) MeasureBlank(TextLanguage(blankLanguage));
    englishHeight = metrics ? metrics->EnglishHeight() : 0;
    chineseHeight = metrics ? metrics->ChineseHeight() : 0;
    lineHeight = std::max(englishHeight, chineseHeight);
}

std::unique_ptr<PageLayout> PageLayout::Detached() const
{
    auto copy = std::make_unique<PageLayout>();
    std::copy(widthCache.get(), widthCache.get() + CacheSize, copy->widthCache.get());
    copy->options = options;
    copy->blankLanguage = blankLanguage;
    copy->englishHeight = englishHeight;
    copy->chineseHeight = chineseHeight;
    copy->lineHeight = lineHeight;
    copy->mode = mode;
    copy->box = box;
    copy->lowerBox = lowerBox;
    copy->textRect = textRect;
    copy->keyboardArea = keyboardArea;
    copy->typedRowOffset = typedRowOffset;
    copy->linePitch = linePitch;
    copy->linesPerPage = linesPerPage;
    return copy;
}

int PageLayout::MeasureChars(const std::bitset<65536>& chars, int from, int most)
{
    int c = std::max(from, 0);
    for (; c < CacheSize && most > 0; ++c) {
        if (!chars.test(size_t(c)) || widthCache[c] != 0) continue;
        measure(char16_t(c));
        --most;
    }
    return c;
}

bool PageLayout::SameGeometry(const PageLayout& other) const
{
    // The fonts cannot change while a lesson loads (the settings are behind
    // its modal progress); the window's size can.
    return textRect == other.textRect && linePitch == other.linePitch &&
           linesPerPage == other.linesPerPage && lineHeight == other.lineHeight &&
           options.charExtra == other.options.charExtra;
}

void PageLayout::MeasureBlank(TextLanguage language)
{
    blankLanguage = int(language);
    if (!metrics) return;
    stepsStale = true;
    widthCache[Blank] = language == TextLanguage::English ? metrics->EnglishWidth(Blank)
                                                          : metrics->ChineseWidth(Blank);
}

int PageLayout::measure(char16_t c)
{
    if (c == Return) return widthCache[Return] = ReturnMarkWidth / 2;
    if (!metrics) return 0;
    int w;
    if (c == Blank)
        w = blankLanguage == int(TextLanguage::English) ? metrics->EnglishWidth(c)
                                                        : metrics->ChineseWidth(c);
    else
        w = c < 128 ? metrics->EnglishWidth(c) : metrics->ChineseWidth(c);
    widthCache[c] = w;
    stepsStale = true;
    return w;
}

void PageLayout::ApplyViewMode(int newMode, QSize client, bool withKeyboard)
{
    mode = newMode >= LinePairs && newMode <= Overlay ? newMode : SingleLine;
    const qint64 W = bounded(client.width());
    const qint64 H = bounded(client.height());
    const qint64 Lh = bounded(lineHeight);
    const qint64 R = bounded(options.rowExtra);
    const qint64 N = bounded(options.lineCount);
    const qint64 margins = bounded(options.marginTop) + bounded(options.marginBottom) + 8;
    lowerBox = {};
    keyboardArea = {};

    switch (mode) {
    case LinePairs: {
        qint64 h = N >= 1 ? N * (R + 2 * Lh) + (N - 1) * R + margins : H;
        h = std::min(h, H);
        box = rectOf(0, (H - h) / 2, W, (H - h) / 2 + h);
        typedRowOffset = coordinate(Lh + R);
        linePitch = coordinate(2 * Lh + 2 * R);
        break;
    }
    case TwoBoxes: {
        qint64 d = N >= 1 ? (N - 1) * R + N * Lh + margins : H / 2;
        d = std::min(d, H / 2);
        const qint64 g = (H - 2 * d) / 2;
        box = rectOf(0, g, W, g + d);
        lowerBox = rectOf(0, g + d, W, g + 2 * d);
        typedRowOffset = coordinate(d);
        linePitch = coordinate(Lh + R);
        break;
    }
    case Overlay: {
        qint64 h = N >= 1 ? (N - 1) * R + N * Lh + margins : H;
        h = std::min(h, H);
        box = rectOf(0, (H - h) / 2, W, (H - h) / 2 + h);
        typedRowOffset = 0;
        linePitch = coordinate(Lh + R);
        break;
    }
    default: {
        const qint64 h = R + 2 * Lh + margins;
        if (withKeyboard) {
            box = rectOf(0, 0, W, h);
            keyboardArea = rectOf(0, h, W, H);
        } else {
            box = rectOf(0, (H - h) / 2, W, (H - h) / 2 + h);
        }
        typedRowOffset = coordinate(R + Lh);
        linePitch = coordinate(R + 2 * Lh);
        break;
    }
    }

    textRect =
        rectOf(box.left + 4 + bounded(options.marginLeft), box.top + 4 + bounded(options.marginTop),
               box.right - 4 - bounded(options.marginRight),
               box.bottom - 4 - bounded(options.marginBottom));

    if (mode == SingleLine) {
        linesPerPage = 1;
    } else {
        const int T = textRect.Height();
        const qint64 need = mode == LinePairs ? 2 * Lh + R : Lh;
        linesPerPage = 1;
        if (linePitch > 0) {
            linesPerPage = T / linePitch;
            if (T % linePitch >= need) ++linesPerPage;
            linesPerPage = std::max(linesPerPage, 1);
        }
    }
}

qsizetype PageLayout::BreakLine(CHARDATA* cells, qsizetype start, qsizetype count, int x0, int y,
                                bool blanksOnly)
{
    const quint8* classes = charClasses().data();
    const quint8 candidateBits = blanksOnly ? SpaceBit : (SpaceBit | ChineseBit);
    const int right = textRect.right;
    const int extra = options.charExtra;
    // 64 bits: a huge CharExtra from the settings must overflow the line, not the sum.
    qint64 x = x0;
    qsizetype candidate = -1;
    for (qsizetype i = start; i < count; ++i) {
        CHARDATA& cell = cells[i];
        const char16_t t = cell.target;
        cell.x = quint16(x);
        cell.y = quint16(y);
        x += qint64(CharWidth(t)) + extra;
        if (t == Return) return i + 1;
        if (classes[t] & candidateBits) candidate = i;
        if (x <= right) continue;

        // Cell i overflows the line.
        if (candidate >= 0 && (blanksOnly || (candidate + 1 < count &&
                                              isPrintableAscii(cells[candidate + 1].target)))) {
            if (candidate != i) return candidate + 1;
            // A blank may hang past the edge; a Chinese character moves on.
            if (!(classes[t] & ChineseBit) || i == start) return i + 1;
            return i;
        }
        return i == start ? i + 1 : i; // a line never becomes empty
    }
    return count;
}

const quint32* PageLayout::stepTable()
{
    if (!steps) steps.reset(new quint32[CacheSize]);
    if (!stepsStale) return steps.get();
    const qint64 extra = options.charExtra;
    for (int c = 0; c < CacheSize; ++c) {
        // A width not measured yet (or measured as nothing) goes through
        // CharWidth; a negative step would let the sum of a line fall.
        const qint64 step = widthCache[c] + extra;
        steps[c] = widthCache[c] == 0 || step < 0 || step >= Stop ? Stop : quint32(step);
    }
    steps[Return] = Stop;
    stepsStale = false;
    return steps.get();
}

// Where a line ends when cell last overflows it: as BreakLine decides, with
// the last break candidate found by looking back from last.
qsizetype PageLayout::lineEnd(const CHARDATA* cells, qsizetype start, qsizetype last,
                              qsizetype count, bool blanksOnly, const quint8* classes)
{
    const quint8 candidateBits = blanksOnly ? SpaceBit : (SpaceBit | ChineseBit);
    qsizetype candidate = last;
    while (candidate >= start && !(classes[cells[candidate].target] & candidateBits))
        --candidate;
    if (candidate >= start &&
        (blanksOnly || (candidate + 1 < count && isPrintableAscii(cells[candidate + 1].target)))) {
        if (candidate != last) return candidate + 1;
        if (!(classes[cells[last].target] & ChineseBit) || last == start) return last + 1;
        return last;
    }
    return last == start ? last + 1 : last;
}

// BreakLine's line, four cells at a time: four cells whose steps keep the sum
// inside the line are all placed without a further look (the steps are never
// negative, so the sum after the fourth is the largest). Near the line's end
// the cells go one at a time, and the cell that ends the line, or that has no
// step, goes through CharWidth as in BreakLine. The quick walk adds the steps
// to x and y side by side as a cell holds them, which needs x in 0..65535.
// With const cells the walk only finds where the line ends.
template <typename Cell>
qsizetype PageLayout::quickLine(Cell* cells, qsizetype start, qsizetype count, int x0, int y,
                                bool blanksOnly, const quint32* steps, const quint8* classes)
{
    constexpr bool Place = !std::is_const_v<Cell>;
    const int right = textRect.right;
    const int extra = options.charExtra;
    const bool quickFits = x0 >= 0 && right >= x0 && right <= 0xFFFF;
    const quint64 row = quint64(quint16(y)) << 16;
    const quint64 limit = row + quint64(right);
    qint64 x = x0;
    qsizetype i = start;
    for (;;) {
        // Here x is never past right, and a Stop step surely is.
        if (quickFits && x >= 0) {
            quint64 xy = row + quint64(x);
            for (; count - i >= 4; i += 4) {
                Cell* c = cells + i;
                const quint64 xy1 = xy + steps[c[0].target];
                const quint64 xy2 = xy1 + steps[c[1].target];
                const quint64 xy3 = xy2 + steps[c[2].target];
                const quint64 xy4 = xy3 + steps[c[3].target];
                if (xy4 > limit) break;
                if constexpr (Place) {
                    place(c[0], quint32(xy));
                    place(c[1], quint32(xy1));
                    place(c[2], quint32(xy2));
                    place(c[3], quint32(xy3));
                }
                xy = xy4;
            }
            for (; i < count; ++i) {
                const quint64 next = xy + steps[cells[i].target];
                if (next > limit) break;
                if constexpr (Place) place(cells[i], quint32(xy));
                xy = next;
            }
            if (i == count) return count;
            x = qint64(xy - row);
        }
        Cell& cell = cells[i];
        const char16_t t = cell.target;
        if constexpr (Place) {
            cell.x = quint16(x);
            cell.y = quint16(y);
        }
        x += qint64(CharWidth(t)) + extra;
        if (t == Return) return i + 1;
        if (x > right) return lineEnd(cells, start, i, count, blanksOnly, classes);
        if (++i == count) return count;
    }
}

void PageLayout::reservePageStarts(std::vector<qsizetype>& starts, qsizetype at, qsizetype count)
{
    // Once a thousand pages are laid, the rest of the text is reckoned to
    // hold as many cells a page: a list grown by doubling would hold up to
    // three times its pages for a moment (the old room, the new one twice
    // as large), which for a text of hundreds of MB is tens of MB.
    constexpr size_t Sample = 1024;
    if (starts.size() != Sample || at <= 0) return;
    const double perPage = double(at) / double(Sample);
    const double rest = double(count - at) / perPage;
    starts.reserve(Sample + size_t(rest * 1.05) + 16);
}

bool PageLayout::Paginate(CHARDATA* cells, qsizetype count, int category,
                          const std::function<bool(qsizetype)>& carryOn)
{
    pageStarts.clear();
    try {
        const bool blanksOnly = BreaksOnlyAtBlanks(category);
        const int top = textRect.top;
        const int left = textRect.left;
        const int perPage = std::max(linesPerPage, 1);
        const quint32* steps = stepTable();
        const quint8* classes = charClasses().data();
        int line = 0;
        int y = top;
        qsizetype i = 0;
        while (i < count) {
            if (line == 0) {
                if (carryOn && !carryOn(i)) {
                    pageStarts.clear();
                    return false;
                }
                reservePageStarts(pageStarts, i, count);
                pageStarts.push_back(i);
            }
            i = quickLine(cells, i, count, left, y, blanksOnly, steps, classes);
            if (++line < perPage && i < count) {
                y += linePitch;
            } else {
                line = 0;
                y = top;
            }
        }
        pageStarts.push_back(count);
        // A shrink copies the list: only for room well beyond the estimate.
        if (pageStarts.capacity() > pageStarts.size() + pageStarts.size() / 8)
            pageStarts.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        pageStarts.clear();
        pageStarts.shrink_to_fit();
        return false;
    }
    return true;
}

qsizetype PageLayout::FindPageStarts(const CHARDATA* cells, qsizetype count, int category,
                                     qsizetype from, qsizetype most, std::vector<qsizetype>& starts)
{
    const bool blanksOnly = BreaksOnlyAtBlanks(category);
    const int perPage = std::max(linesPerPage, 1);
    const int left = textRect.left;
    const int top = textRect.top;
    const quint32* steps = stepTable();
    const quint8* classes = charClasses().data();
    qsizetype i = std::max<qsizetype>(from, 0);
    const qsizetype until = most >= count - i ? count : i + most;
    while (i < count) {
        if (i >= until) return i;
        reservePageStarts(starts, i, count);
        starts.push_back(i);
        int y = top;
        for (int line = 0; line < perPage && i < count; ++line, y += linePitch)
            i = quickLine<const CHARDATA>(cells, i, count, left, y, blanksOnly, steps, classes);
    }
    starts.push_back(count);
    return count;
}

qsizetype PageLayout::PlacePage(CHARDATA* cells, qsizetype count, int category, qsizetype start)
{
    const bool blanksOnly = BreaksOnlyAtBlanks(category);
    const int perPage = std::max(linesPerPage, 1);
    const quint32* steps = stepTable();
    const quint8* classes = charClasses().data();
    qsizetype i = std::max<qsizetype>(start, 0);
    int y = textRect.top;
    for (int line = 0; line < perPage && i < count; ++line, y += linePitch)
        i = quickLine(cells, i, count, textRect.left, y, blanksOnly, steps, classes);
    return i;
}
