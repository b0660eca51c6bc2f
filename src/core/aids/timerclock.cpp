/*
 * Backs the aids' timers with Qt's QTimer, so their handlers run from the event loop of the thread
 * that made the timer.
 */
#include "timerclock.h"

#include <QTimer>

namespace {

class QtWindowTimer final : public WindowTimer
{
public:
    explicit QtWindowTimer(std::function<void()> onTimeout)
    {
        // The timer is also the context object, so the connection goes when the timer does.
        QObject::connect(&timer, &QTimer::timeout, &timer, std::move(onTimeout));
    }
    void Start(int milliseconds) override { timer.start(milliseconds); }
    void Stop() override { timer.stop(); }
    bool IsActive() const override { return timer.isActive(); }

private:
    QTimer timer;
};

class SystemClock final : public TimerClock
{
public:
    std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onTimeout) override
    {
        return std::make_unique<QtWindowTimer>(std::move(onTimeout));
    }
};

} // namespace

TimerClock& TimerClock::System()
{
    static SystemClock clock;
    return clock;
}
