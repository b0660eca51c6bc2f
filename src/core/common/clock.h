#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

// A repeating timer: once started it calls its handler every interval until
// it is stopped. Starting a running timer starts it afresh.
class WindowTimer
{
public:
    virtual ~WindowTimer() = default;
    virtual void Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Where the program reads the time of day and gets its timers. The programs
// use System(); tests hand in a clock they move by hand, so nothing waits
// for real seconds.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const;
    // Milliseconds on a clock that never jumps; only differences mean
    // anything. Far cheaper than Now(), so it may be read per keystroke.
    virtual qint64 SteadyMs() const;
    virtual std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onTimeout);

    static Clock& System();
};
