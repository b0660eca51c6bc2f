/*
 * Presents the typing view to assistive technology as editable text holding the page on show, and
 * sends events when that page or the caret changes. TypingText keeps no copy of the text: queries
 * for text and geometry read the view's live run, with offsets counted from the start of the page,
 * not of the lesson. Qt obtains it through viewFactory, which InstallViewAccessibility registers.
 * CaretAnnouncer compares the run's page start and caret with those it last told, then sends the
 * new page text first and the caret position after it.
 */
#include "accessibleview.h"

#include "common/readerlistening.h"
#include "ctypeview.h"

#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace {

// The page's targets as text; a line end is a new line to a reader.
QString pageText(const TypingRun& run, qsizetype from, qsizetype to)
{
    if (!run.HasLesson() || run.PageStart() < 0) return {};
    const qsizetype start = run.PageStart() + qMax<qsizetype>(from, 0);
    // Both bounds are offsets into the page, cut to its cells: on a page of cells 200 to 260, from
    // 10 and to 100 give 210 to 260, so 50 characters.
    const qsizetype end = qMin(run.PageStart() + to, run.PageEnd());
    QString text;
    if (end <= start) return text;
    text.reserve(end - start);
    const CHARDATA* cells = run.Cells();
    for (qsizetype i = start; i < end; ++i)
        text += cells[i].target == 13 ? u'\n' : QChar(cells[i].target);
    return text;
}

class TypingText final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TypingText(CTypeView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return u"课文"_s;
        case QAccessible::Description:
            // Without a backslash lastIndexOf gives -1, so mid(0) keeps the whole name.
            return view().Lesson().file.mid(view().Lesson().file.lastIndexOf(u'\\') + 1);
        case QAccessible::Value:
            return pageText(run(), 0, characterCount());
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.editable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the pointer turns into void*: the text interface is the second
        // base and lies at another address than the widget base.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    // The learner marks nothing: typing is the only way on.
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override
    {
        const TypingRun& r = run();
        if (!r.HasLesson() || r.Caret() < r.PageStart()) return 0;
        // A caret past the page end is held at characterCount(), the position after the last
        // character.
        return int(qMin(r.Caret(), r.PageEnd()) - r.PageStart());
    }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return pageText(run(), startOffset, endOffset);
    }
    int characterCount() const override
    {
        const TypingRun& r = run();
        return r.HasLesson() && r.PageStart() >= 0 ? int(r.PageEnd() - r.PageStart()) : 0;
    }

    // A line is a row of the page as laid out, not a line of the file.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
        const auto [start, end] = lineAround(offset);
        *startOffset = start;
        *endOffset = end;
        return text(start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, boundary, startOffset,
                                                              endOffset);
        // With rows at 0 to 3 and 3 to 5, offset 4 gives start 3, and offset 2 then lies in the
        // row before.
        const int start = lineAround(offset).first;
        // The first row, or an empty page, has none before it: -1 for both offsets tells the
        // caller so.
        if (start == 0) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(start - 1, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override
    {
        if (boundary != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, boundary, startOffset,
                                                             endOffset);
        // The end of a row is exclusive, so it is also the first offset of the next one.
        const int end = lineAround(offset).second;
        if (end >= characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        return textAtOffset(end, boundary, startOffset, endOffset);
    }

    // Screen coordinates, as accessibility clients expect; an offset outside the page, the end
    // position included, gives an empty rectangle.
    QRect characterRect(int offset) const override
    {
        const TypingRun& r = run();
        if (offset < 0 || offset >= characterCount()) return {};
        const CHARDATA* cells = r.Cells() + r.PageStart();
        const int height = r.Layout().LineHeight();
        const bool sameRow =
            offset + 1 < characterCount() && cells[offset + 1].y == cells[offset].y;
        // A cell reaches to the next one in its row: x 40 and 60 give a width of 20. The last cell
        // of a row has no such neighbour and takes half the line height.
        const int width = sameRow ? cells[offset + 1].x - cells[offset].x : height / 2;
        const QPoint at = view().mapToGlobal(QPoint(cells[offset].x, cells[offset].y));
        return QRect(at, QSize(qMax(width, 1), height));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // Goes through the cells in order until one contains the point; the gaps and margins
        // between them give -1.
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(point)) return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // The cast holds because viewFactory makes a TypingText for a CTypeView only.
    CTypeView& view() const { return *static_cast<CTypeView*>(widget()); }
    const TypingRun& run() const { return view().Run(); }

    // The row holding offset: the cells of the page at its height.
    std::pair<int, int> lineAround(int offset) const
    {
        const int count = characterCount();
        if (count == 0) return {0, 0};
        // The caret may stand at count, after the last character; clamping puts it in the last row
        // and keeps the index inside the page.
        const int at = qBound(0, offset, count - 1);
        const CHARDATA* cells = run().Cells() + run().PageStart();
        // Widens from one cell in both directions while y stays the same: with y values 10, 10,
        // 10, 40, 40, offset 3 gives the pair 3 and 5.
        int start = at, end = at + 1;
        while (start > 0 && cells[start - 1].y == cells[at].y)
            --start;
        while (end < count && cells[end].y == cells[at].y)
            ++end;
        return {start, end};
    }
};

QAccessibleInterface* viewFactory(const QString&, QObject* object)
{
    // Qt asks the factory about other objects too; null leaves them to its other factories.
    if (auto* view = qobject_cast<CTypeView*>(object)) return new TypingText(view);
    return nullptr;
}

} // namespace

void InstallViewAccessibility()
{
    // The initialiser of a static local runs once, so views made later do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(viewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool CaretAnnouncer::isActive()
{
    return ReaderListening();
}

void CaretAnnouncer::announce(CTypeView& view)
{
    const TypingRun& run = view.Run();
    const qsizetype newStart = run.HasLesson() ? run.PageStart() : -1;
    const qsizetype newCaret = run.HasLesson() ? run.Caret() : -1;
    // Without a lesson both are -1, which is also the starting state, so a view that has shown
    // none sends nothing.
    if (newStart == pageStart && newCaret == caret) return;
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(&view);
    // Leaves before the stored places change, so the next update tries again.
    if (!text || !text->textInterface()) return;
    if (newStart != pageStart) {
        // Another page (or lesson): its text replaces the last one's.
        QString now = text->textInterface()->text(0, text->textInterface()->characterCount());
        // Needs the old text as well as the new one, so shownText is replaced only afterwards.
        QAccessibleTextUpdateEvent changed(&view, 0, shownText, now);
        Announce(changed);
        shownText = std::move(now);
    }
    pageStart = newStart;
    caret = newCaret;
    // Sent after the text change, because the position counts within the new page.
    QAccessibleTextCursorEvent moved(&view, text->textInterface()->cursorPosition());
    Announce(moved);
}
