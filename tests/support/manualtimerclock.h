#pragma once

#include "aids/timerclock.h"

#include <QtGlobal>
#include <vector>

// A timer clock for tests: time stands still until Advance moves it, and
// then every timer that falls due fires in time order, as often as its
// interval fits.
class ManualTimerClock final : public TimerClock
{
public:
    ManualTimerClock();
    ~ManualTimerClock() override;

    std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onTimeout) override;
    void Advance(int milliseconds);
    qint64 Now() const;

    struct Entry
    {
        std::function<void()> onTimeout;
        qint64 due = 0;
        int interval = 0;
        bool active = false;
        bool alive = true;
    };

private:
    std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries;
    std::shared_ptr<qint64> now;
};
