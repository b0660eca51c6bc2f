/*
 * Reads the time from the system's wall clock and steady clock, and hands out repeating timers
 * that run on QTimer and so need a running event loop.
 */
#include "clock.h"

#include <QTimer>
#include <chrono>

namespace {

class QtWindowTimer final : public WindowTimer
{
public:
    explicit QtWindowTimer(std::function<void()> onTimeout)
    {
        // With the timer as its own context object, the connection ends when the timer is
        // destroyed, so no handler runs after that.
        QObject::connect(&timer, &QTimer::timeout, &timer, std::move(onTimeout));
    }
    void Start(int milliseconds) override { timer.start(milliseconds); }
    void Stop() override { timer.stop(); }
    bool IsActive() const override { return timer.isActive(); }

private:
    QTimer timer;
};

} // namespace

QDateTime Clock::Now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::SteadyMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<WindowTimer> Clock::MakeTimer(std::function<void()> onTimeout)
{
    return std::make_unique<QtWindowTimer>(std::move(onTimeout));
}

Clock& Clock::System()
{
    static Clock clock;
    return clock;
}
