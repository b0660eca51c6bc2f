#pragma once

#include "common/clock.h"

#include <QtGlobal>
#include <vector>

// A clock for tests: time stands still (from 2016-05-01 12:30 local) until
// Advance moves it, and then every timer that falls due fires in time order,
// as often as its interval fits.
class ManualClock final : public Clock
{
public:
    ManualClock();
    ~ManualClock() override;

    std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onTimeout) override;
    void Advance(int milliseconds);
    QDateTime Now() const override;
    qint64 SteadyMs() const override { return *now; }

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
