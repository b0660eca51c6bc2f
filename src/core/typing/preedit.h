#pragma once

#include "typing/runoutcome.h"

#include <QInputMethodEvent>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>
#include <vector>

class CharMetrics;
class PageLayout;
class TypingRun;

// What an input method is composing at the caret. It is shown in the typed
// row and never reaches the run: only committed text is judged.
class Preedit final
{
public:
    // Takes an input-method event's composition; an empty text ends it.
    void Set(const QString& text, const QList<QInputMethodEvent::Attribute>& attributes);
    void Clear();

    bool IsEmpty() const { return text.isEmpty(); }
    const QString& Text() const { return text; }
    // Where the input method's cursor stands, 0 to the text's length.
    int CursorPosition() const { return cursor; }
    bool CursorVisible() const { return cursorVisible; }
    // The format the input method gave unit i; the later of overlapping
    // formats wins. hasFormat tells whether it gave any.
    QTextCharFormat FormatAt(int i, bool* hasFormat = nullptr) const;

    struct Placement
    {
        int top = 0;
        int height = 0;
        // Left edge of each unit, then the right edge of the last.
        std::vector<int> x;
        // True when it had to move left of the caret to stay in the row.
        bool shifted = false;

        int Left() const { return x.empty() ? 0 : x.front(); }
        int Right() const { return x.empty() ? 0 : x.back(); }
        QRect Box() const { return QRect(Left(), top, Right() - Left(), height); }
    };
    // Laid out like typed cells (each unit its width plus charExtra) from
    // the caret's left edge in the caret's row. A composition that would
    // cross the text's right edge moves left just enough, never past its
    // left edge; nothing else on the page moves.
    Placement Place(const QRect& caret, int textLeft, int textRight, int charExtra,
                    const CharMetrics& metrics) const;
    // The caret drawn inside the composition, at the input method's cursor.
    QRect CaretIn(const Placement& placement, const QRect& caret) const;

private:
    struct Format
    {
        int start = 0;
        int length = 0;
        QTextCharFormat format;
    };

    QString text;
    int cursor = 0;
    bool cursorVisible = true;
    QList<Format> formats;
};

// Where a composition is drawn, and so where the candidate window points:
// at the caret in the typed row. In the overlay mode the caret's row holds
// the characters still to type, so the composition goes on the row below
// (above, on the page's last row), where neither it nor the candidates
// hide them.
QRect CompositionRow(const QRect& caret, const PageLayout& layout);

// Committed text goes to the run only while it takes typing: a lesson, the
// caret before the text end, no pause.
bool AcceptsCommittedText(const TypingRun& run);
// Types committed text one UTF-16 unit at a time and returns what each unit
// asks of the view, in order. What is left once the run stops (the text end
// and its dialog) belongs to no run and is dropped.
QList<RunOutcome> TypeCommittedText(TypingRun& run, QStringView text);
