#pragma once

#include "common/randombetween.h"

// Which Shift keys are down at one moment.
struct KeyState
{
    bool leftShift = false;
    bool rightShift = false;
};

// The few things a typing run must ask while it judges a keystroke. Every
// answer has a harmless default, so a test overrides only what it steers.
class RunQueries
{
public:
    virtual ~RunQueries() = default;

    virtual KeyState KeyboardState() const { return {}; }
    // Asked only when the keyboard picture shows a new target: on X11 it
    // costs a round trip to the server.
    virtual bool CapsLockOn() const { return false; }
    // Whether the course has no lesson after the current one.
    virtual bool IsLastLesson() const { return true; }
    // A pseudo-random integer in [low, high].
    virtual int RandomBetween(int low, int high) { return ::RandomBetween(low, high); }
};
