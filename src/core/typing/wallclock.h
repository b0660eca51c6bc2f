#pragma once

#include <QDateTime>

// The local wall-clock time; tests put a clock of their own in its place.
class WallClock
{
public:
    virtual ~WallClock() = default;
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};
