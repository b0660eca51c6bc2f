#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// The view's caret blinks at the platform's cursor flash time (a full
// on-and-off period; 0 keeps it steady). It shows at once when the view
// takes the focus and whenever it moves, so a typing learner never loses it.
class CaretBlink final : public QObject
{
    Q_OBJECT

public:
    // repaint: called whenever the caret shows or hides.
    explicit CaretBlink(std::function<void()> repaint);

    void Start();   // the view took the focus
    void Stop();    // it lost it: hidden, no timer
    void Restart(); // the caret moved: shown for a full half period again
    bool Visible() const { return shown; }
    // Milliseconds between showing and hiding; 0 while steady or stopped.
    int HalfPeriod() const { return timer.isActive() ? timer.interval() : 0; }

private:
    void toggle();

    std::function<void()> repaint;
    QTimer timer;
    bool active = false;
    bool shown = false;
};
