/*
 * Fires timers from inside Advance, without an event loop. The clock and each timer handle share
 * an entry and the current time through shared pointers, so either may be destroyed first.
 */
#include "manualclock.h"

#include <algorithm>

class ManualTimer final : public WindowTimer
{
public:
    ManualTimer(std::shared_ptr<ManualClock::Entry> entry, std::shared_ptr<qint64> now)
        : entry(std::move(entry)), now(std::move(now))
    {
    }
    // Only marks the entry, because this may run inside the entry's own callback; Advance sweeps
    // it out afterwards.
    ~ManualTimer() override { entry->alive = false; }

    void Start(int milliseconds) override
    {
        // At least 1: with an interval of 0 the due time would never move on, and Advance would
        // loop for ever.
        entry->interval = qMax(1, milliseconds);
        entry->due = *now + entry->interval;
        entry->active = true;
    }
    void Stop() override { entry->active = false; }
    bool IsActive() const override { return entry->active; }

private:
    std::shared_ptr<ManualClock::Entry> entry;
    std::shared_ptr<qint64> now;
};

ManualClock::ManualClock()
    : entries(std::make_shared<std::vector<std::shared_ptr<Entry>>>()),
      now(std::make_shared<qint64>(0))
{
}

ManualClock::~ManualClock() = default;

std::unique_ptr<WindowTimer> ManualClock::MakeTimer(std::function<void()> onTimeout)
{
    auto entry = std::make_shared<Entry>();
    entry->onTimeout = std::move(onTimeout);
    entries->push_back(entry);
    return std::make_unique<ManualTimer>(entry, now);
}

void ManualClock::Advance(int milliseconds)
{
    // With an interval of 400, Advance(1000) from 0 fires at 400 and 800, stops at 1000 and leaves
    // 1200 as the next due time.
    const qint64 end = *now + milliseconds;
    for (;;) {
        // The earliest timer due by the end; the older one first on a tie.
        std::shared_ptr<Entry> next;
        for (const auto& entry : *entries)
            if (entry->alive && entry->active && entry->due <= end &&
                (!next || entry->due < next->due))
                next = entry;
        if (!next) break;
        *now = next->due;
        // Moved on before the callback, so that a Start or Stop inside it has the last word.
        next->due += next->interval;
        next->onTimeout(); // may stop, start or destroy timers
        std::erase_if(*entries, [](const auto& entry) { return !entry->alive; });
    }
    *now = end;
}

QDateTime ManualClock::Now() const
{
    return QDateTime(QDate(2016, 5, 1), QTime(12, 30, 0)).addMSecs(*now);
}
