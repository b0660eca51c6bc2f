#pragma once

#include <QPoint>
#include <QStringList>

class CTipWnd;
class QWidget;
class Clock;
class TypingRun;

// The typing view's hover tip: when the pointer rests on a character of the
// current page it shows "回车符", "空格" or the codes of the character and of
// the dictionary words that start with it.
class HoverTip final
{
public:
    static constexpr int HoverDelay = 400;

    HoverTip(QWidget* view, TypingRun& run, Clock& clock);

    // A mouse move in view coordinates; the delay restarts when the view
    // may show a tip and the pointer went somewhere new.
    void MouseMoved(QPoint pos, bool canShow);
    void Hide();
    CTipWnd* Window() const { return tip; }
    // Whether the last hover hit a typed row.
    bool HitTypedRow() const { return hitTyped; }

    // The tip's lines for the pointer at pos (view coordinates); empty for
    // no tip. typedRow tells which row was hit.
    static QStringList Lines(TypingRun& run, QPoint pos, bool* typedRow = nullptr);

private:
    void show();

    QWidget* view;
    TypingRun& run;
    CTipWnd* tip;
    QPoint lastPos{-1, -1};
    bool hitTyped = false;
};
