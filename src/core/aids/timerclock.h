#pragma once

#include <functional>
#include <memory>

// A window timer: once started it calls its handler every interval until it
// is stopped. Starting a running timer starts it afresh.
class WindowTimer
{
public:
    virtual ~WindowTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Where the aids' windows get their timers: Qt's timers in the programs
// (System), a clock moved by hand in tests (ManualTimerClock).
class TimerClock
{
public:
    virtual ~TimerClock() = default;
    virtual std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onTimeout) = 0;

    static TimerClock& System();
};
