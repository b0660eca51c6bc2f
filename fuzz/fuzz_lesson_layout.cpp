// libFuzzer target: any lesson file, read as the typing view reads it (the
// encoding told by its mark), made into cells and laid out into lines and
// pages in every view mode with fixed character widths; and read as the
// course dialog's preview reads the start of a long file.
#include "fuzzinput.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonchars.h"
#include "lessons/lessontext.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"

#include <QBuffer>
#include <QByteArray>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

struct Setting
{
    int mode;
    QSize client;
    int keyboardKind;
    int category;
};

// The typing view's usual size and a narrow one that breaks nearly every
// cell, in each view mode, with normal breaking and with the Wubi basic
// practice's blanks-only rule.
const Setting Settings[] = {
    {PageLayout::SingleLine, {860, 420}, KbEnglish, CatEngText},
    {PageLayout::LinePairs, {860, 420}, KbNone, CatChiTest},
    {PageLayout::TwoBoxes, {860, 420}, KbNone, CatWbBase86},
    {PageLayout::Overlay, {860, 420}, KbNone, CatEngTest},
    {PageLayout::SingleLine, {90, 200}, KbNone, CatWbBase98},
    {PageLayout::LinePairs, {90, 200}, KbNone, CatChiTest},
};

// Lines and pages laid a cell at a time by BreakLine on a copy of the layout
// (every width of the lesson is measured by now): Paginate must agree.
void checkAgainstBreakLine(const TypingRun& run, qsizetype cellCount, int category)
{
    const PageLayout& layout = run.Layout();
    std::unique_ptr<PageLayout> reference = layout.Detached();
    std::vector<CHARDATA> cells(run.Cells(), run.Cells() + cellCount);
    std::vector<qsizetype> starts;
    const bool blanksOnly = PageLayout::BreaksOnlyAtBlanks(category);
    const ViewRect text = layout.TextRect();
    int line = 0, y = text.top;
    for (qsizetype i = 0; i < cellCount;) {
        if (line == 0) starts.push_back(i);
        i = reference->BreakLine(cells.data(), i, cellCount, text.left, y, blanksOnly);
        if (++line < layout.LinesPerPage() && i < cellCount) {
            y += layout.LinePitch();
        } else {
            line = 0;
            y = text.top;
        }
    }
    starts.push_back(cellCount);
    Check(starts == layout.PageStarts(), "pages as BreakLine lays them");
    for (qsizetype i = 0; i < cellCount; ++i)
        Check(cells[size_t(i)].x == run.Cells()[i].x && cells[size_t(i)].y == run.Cells()[i].y,
              "cells where BreakLine places them");
}

void checkLayout(const TypingRun& run, qsizetype cellCount)
{
    Check(run.HasLesson(), "lesson kept");
    Check(run.TextLength() == cellCount, "cell count");
    const PageLayout& layout = run.Layout();
    const std::vector<qsizetype>& starts = layout.PageStarts();
    Check(starts.size() >= 2 && starts.front() == 0 && starts.back() == cellCount, "page bounds");
    for (size_t i = 1; i < starts.size(); ++i)
        Check(starts[i - 1] < starts[i], "pages ascending");
    const ViewRect text = layout.TextRect();
    const int pitch = layout.LinePitch();
    const CHARDATA* cells = run.Cells();
    for (qsizetype i = 0; i < cellCount; ++i) {
        // Every cell starts inside its line, on one of the page's lines.
        Check(cells[i].x >= text.left && cells[i].x <= std::max(text.left, text.right), "cell x");
        const int dy = cells[i].y - text.top;
        Check(dy >= 0 && pitch > 0 && dy % pitch == 0 && dy / pitch < layout.LinesPerPage(),
              "cell y");
    }
    Check(run.PageStart() >= 0 && run.PageStart() < run.PageEnd() && run.PageEnd() <= cellCount,
          "current page");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);

    // The course dialog's preview: the start of the file, a lead byte left
    // alone at the cut dropped.
    QString text, encoding;
    const quint32 previewBudget = quint32(size / 2 + 1);
    ReadLessonText(file, previewBudget, true, text, encoding);
    Check(encoding == EncodingUtf8 || encoding == EncodingUtf16Le || encoding == EncodingUtf16Be ||
              encoding == EncodingAnsi,
          "preview encoding");

    file.seek(0);
    bool outOfMemory = false;
    if (!ReadLessonText(file, quint32(size), false, text, encoding, &outOfMemory)) return 0;
    Check(!outOfMemory, "out of memory");
    (void)TextLanguageOf(text);

    const qsizetype cellCount = LessonChars(text);
    FixedCharMetrics metrics(8, 16, 16);
    TypingRun run;
    run.Layout().SetMetrics(&metrics);
    run.Layout().MakeFonts(PageLayout::BothFonts);
    bool loaded = false;
    for (const Setting& s : Settings) {
        run.SetCategory(s.category);
        run.ApplyViewMode(s.mode, s.client, s.keyboardKind);
        if (!loaded) {
            if (!run.LoadText(text)) {
                Check(cellCount == 0, "a text with cells loads");
                return 0;
            }
            loaded = true;
        } else {
            (void)run.Relayout();
        }
        checkLayout(run, cellCount);
        checkAgainstBreakLine(run, cellCount, s.category);
    }
    return 0;
}
