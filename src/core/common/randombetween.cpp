#include "randombetween.h"

#include <QDeadlineTimer>
#include <cmath>
#include <mutex>

namespace {

// The linear congruential generator of the C runtime the lessons were made
// for: the same sequence of 15-bit values from the same seed.
struct Generator
{
    unsigned state = 1;
    bool seeded = false;
};

Generator& generator()
{
    static Generator g;
    return g;
}

void seedOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!generator().seeded) {
            // Milliseconds since system start (the monotonic clock).
            generator().state = unsigned(QDeadlineTimer::current().deadline());
            generator().seeded = true;
        }
    });
}

} // namespace

void SeedRandom(unsigned seed)
{
    generator().state = seed;
    generator().seeded = true;
}

int NextRandom15()
{
    seedOnce();
    Generator& g = generator();
    g.state = g.state * 214013u + 2531011u;
    return int((g.state >> 16) & 0x7FFF);
}

int RandomBetweenFor(int a, int b, int r)
{
    const double span = double(b) - double(a);
    return int(double(a) + std::trunc(double(r) / 32767.0 * span));
}

int RandomBetween(int a, int b)
{
    return RandomBetweenFor(a, b, NextRandom15());
}
