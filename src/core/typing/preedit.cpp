/*
 * Holds an input method's unfinished composition, turns it into pixel edges at the caret, and
 * feeds committed text to the run. Set replaces the whole composition; Place measures it into a
 * Placement, and CaretIn looks the cursor up in those edges, so the text must not change between
 * the two. TypeCommittedText works apart from that state, asking AcceptsCommittedText before each
 * unit because the previous one may have ended the run.
 */
#include "preedit.h"

#include "typing/charmetrics.h"
#include "typing/pagelayout.h"
#include "typing/typingrun.h"

#include <algorithm>

void Preedit::Set(const QString& newText, const QList<QInputMethodEvent::Attribute>& attributes)
{
    // Clearing first means an event without a cursor attribute gets a visible cursor at the text's
    // end, and no old formats.
    Clear();
    text = newText;
    const int length = int(text.size());
    cursor = length;
    for (const QInputMethodEvent::Attribute& a : attributes) {
        if (a.type == QInputMethodEvent::Cursor) {
            cursor = std::clamp(a.start, 0, length);
            cursorVisible = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            // Formats are clipped to the text: an input method's stale range
            // must not index past it.
            const int start = std::clamp(a.start, 0, length);
            // With 4 units, start 2 and length 5 give end 4, so 2 units are kept; a negative
            // length gives an empty range, which is dropped.
            const int end = std::clamp(a.start + a.length, start, length);
            if (f.isValid() && end > start) formats.append({start, end - start, f});
        }
    }
}

void Preedit::Clear()
{
    text.clear();
    cursor = 0;
    cursorVisible = true;
    formats.clear();
}

QTextCharFormat Preedit::FormatAt(int i, bool* hasFormat) const
{
    QTextCharFormat result;
    bool found = false;
    for (const Format& f : formats) {
        if (i >= f.start && i < f.start + f.length) {
            result = f.format;
            found = true;
        }
    }
    if (hasFormat) *hasFormat = found;
    return result;
}

Preedit::Placement Preedit::Place(const QRect& caret, int textLeft, int textRight, int charExtra,
                                  const CharMetrics& metrics) const
{
    Placement p;
    p.top = caret.top();
    p.height = caret.height();
    if (text.isEmpty()) return p;
    p.x.reserve(size_t(text.size()) + 1);
    int x = 0;
    for (const QChar ch : text) {
        p.x.push_back(x);
        const char16_t c = ch.unicode();
        x += (c < 128 ? metrics.EnglishWidth(c) : metrics.ChineseWidth(c)) + charExtra;
    }
    p.x.push_back(x);
    const int width = x;
    int left = caret.left();
    // With textLeft 25, textRight 100, caret 90 and width 30, left becomes 70. A composition wider
    // than the row starts at textLeft and runs past the right edge.
    if (left + width > textRight) {
        left = std::max(textLeft, textRight - width);
        p.shifted = left != caret.left();
    }
    for (int& edge : p.x)
        edge += left;
    return p;
}

QRect Preedit::CaretIn(const Placement& placement, const QRect& caret) const
{
    if (placement.x.empty()) return caret;
    if (!cursorVisible) return {};
    // A cursor after the last unit picks the extra final edge.
    const int x = placement.x[size_t(std::clamp(cursor, 0, int(text.size())))];
    return QRect(x, caret.top(), caret.width(), caret.height());
}

QRect CompositionRow(const QRect& caret, const PageLayout& layout)
{
    if (layout.Mode() != PageLayout::Overlay || caret.isEmpty()) return caret;
    const int step = layout.Options().rowExtra + layout.LineHeight();
    const QRect below = caret.translated(0, step);
    // QRect's bottom is the last pixel inside, the text rectangle's lies just outside, hence the
    // strict comparison.
    return below.bottom() < layout.TextRect().bottom ? below : caret.translated(0, -step);
}

bool AcceptsCommittedText(const TypingRun& run)
{
    return run.HasLesson() && !run.IsPaused() && run.Caret() >= 0 && run.Caret() < run.TextLength();
}

QList<RunOutcome> TypeCommittedText(TypingRun& run, QStringView text)
{
    QList<RunOutcome> outcomes;
    for (const QChar ch : text) {
        if (!AcceptsCommittedText(run)) break;
        const bool wasRunning = run.IsRunning();
        const qsizetype before = run.Caret();
        if (ch.unicode() == 8) {
            if (wasRunning) outcomes.append(run.TypeBackspace());
            continue;
        }
        outcomes.append(run.TypeChar(ch.unicode()));
        // A run that was not running and whose caret stayed put has not ended, so the next unit is
        // still tried.
        if (!run.IsRunning() && (wasRunning || run.Caret() != before)) break;
    }
    return outcomes;
}
