#pragma once

// A pseudo-random integer between a and b: a + trunc(r / 32767.0 * (b - a))
// with r the next value of a 15-bit generator (0 to 32767), so the result
// equals b only when r is 32767. The generator is seeded once, at its first
// use, with the milliseconds since system start.
int RandomBetween(int a, int b);

// The formula above for a given r (0 to 32767).
int RandomBetweenFor(int a, int b, int r);

// The next raw value of the generator, 0 to 32767.
int NextRandom15();

// Restarts the generator from seed (tests use it for repeatable sequences).
void SeedRandom(unsigned seed);
