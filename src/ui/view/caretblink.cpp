/*
 * Blinks the caret by flipping a flag on a timer and calling repaint at each change; the timer
 * runs only between Start and Stop.
 */
#include "caretblink.h"

#include <QGuiApplication>
#include <QStyleHints>

CaretBlink::CaretBlink(std::function<void()> repaint) : repaint(std::move(repaint))
{
    connect(&timer, &QTimer::timeout, this, &CaretBlink::toggle);
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this, [this] {
        if (active) Restart();
    });
}

void CaretBlink::Start()
{
    active = true;
    Restart();
}

void CaretBlink::Stop()
{
    active = false;
    timer.stop();
    if (shown) {
        shown = false;
        repaint();
    }
}

void CaretBlink::Restart()
{
    if (!active) return;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // A flash time of 1000 gives 500 ms per phase; qMax keeps 1 from becoming 0, which would fire
    // continuously.
    if (flash > 0)
        timer.start(qMax(1, flash / 2));
    else
        timer.stop();
    if (!shown) {
        shown = true;
        repaint();
    }
}

void CaretBlink::toggle()
{
    shown = !shown;
    repaint();
}
