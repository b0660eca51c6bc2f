/*
 * Tells the learner the code or key of the character under the mouse. A mouse move only stores the
 * position and starts the hover delay. When the tip window signals ShowTip, the text is worked out
 * from the run as it stands then, at the stored position.
 */
#include "hovertip.h"

#include "aids/ctipwnd.h"
#include "dict/ccodedict.h"
#include "dict/punctuationkeys.h"
#include "typing/typingrun.h"

#include <QWidget>
#include <vector>

using namespace Qt::StringLiterals;

HoverTip::HoverTip(QWidget* owner, TypingRun& typingRun, Clock& clock)
    : view(owner), run(typingRun), tip(new CTipWnd(clock))
{
    tip->SetStyle(u"宋体"_s, 30, QColor(165, 206, 173));
    tip->Create(view, 5000);
    QObject::connect(tip, &CTipWnd::ShowTip, tip, [this] { show(); });
}

void HoverTip::MouseMoved(QPoint pos, bool canShow)
{
    // A refused move leaves lastPos alone, so the same spot can still start the delay later.
    if (!canShow || pos == lastPos) return;
    lastPos = pos;
    tip->StartHover(HoverDelay);
}

void HoverTip::Hide()
{
    tip->Hide();
}

QStringList HoverTip::Lines(TypingRun& run, QPoint pos, bool* typedRow)
{
    if (!run.HasLesson()) return {};
    const CHARDATA* cells = run.Cells();
    PageLayout& layout = run.Layout();
    const int lineHeight = layout.LineHeight(), offset = layout.TypedRowOffset();
    const qsizetype caret = run.Caret(), end = run.PageEnd();
    const auto inside = [](int v, int low, int high) { return v > low && v < high; };

    qsizetype hit = -1;
    bool typed = false;
    for (qsizetype i = run.PageStart(); i < end; ++i) {
        const CHARDATA& cell = cells[i];
        if (!inside(pos.x(), cell.x, cell.x + layout.CharWidth(cell.target))) continue;
        // The typed row counts only before the caret. Borders belong to no row: with cell.y 100,
        // line height 30 and offset 30, y 110 hits the target, 140 the typed character, 130
        // neither.
        if (i < caret && inside(pos.y(), cell.y + offset, cell.y + offset + lineHeight)) {
            hit = i;
            typed = true;
            break;
        }
        if (inside(pos.y(), cell.y, cell.y + lineHeight)) {
            hit = i;
            break;
        }
    }
    if (hit < 0) return {};
    if (typedRow) *typedRow = typed;

    const char16_t c = typed ? cells[hit].typed : cells[hit].target;
    if (c == 13) return {u"回车符"_s};
    if (c == 32) return {u"空格"_s};
    const CCodeDict* dict = run.Dictionary();
    if (run.Language() != TextLanguage::Chinese) return {};
    // Comes before the dictionary check, so punctuation gets its key even when no dictionary is
    // set.
    if (const QString key = PunctuationKey(QChar(c)); !key.isEmpty())
        return {QString(QChar(c)) + u':' + key};
    if (!dict) return {};

    std::vector<const DT*> entries;
    // Words are sought from the hit cell onwards, in typed text up to the caret, in target text up
    // to the page's end.
    const int count = dict->FindWords(c, cells + hit, cells + (typed ? caret : end),
                                      typed ? CCodeDict::Typed : CCodeDict::Target, entries);
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        if (!entries[size_t(i)]) continue;
        QString line = entries[size_t(i)]->Key().toString();
        line += u':';
        line += entries[size_t(i)]->Value();
        lines.append(run.Options().codeUpperCase ? line.toUpper() : line);
    }
    return lines;
}

void HoverTip::show()
{
    bool typed = false;
    const QStringList lines = Lines(run, lastPos, &typed);
    // With nothing to tell, hitTyped keeps its earlier value.
    if (lines.isEmpty()) return;
    hitTyped = typed;
    tip->SetLines(lines);
    tip->Show(view->mapToGlobal(lastPos), QMargins(12, 12, 12, 12));
}
