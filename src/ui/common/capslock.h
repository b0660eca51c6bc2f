#pragma once

class QKeyEvent;

// Whether Caps Lock is on, from the X keyboard extension; false where there
// is no X display (offscreen, Wayland).
bool IsCapsLockOn();

// Caps Lock as the learner's keyboard has it, on every platform. On X11 the
// X keyboard extension knows it at any moment. Elsewhere only key events
// tell: their native modifiers hold the keyboard's modifier mask, locked
// ones included (X11 and xkbcommon both give Lock the mask 0x2), and a press
// of Caps Lock itself, whose event still carries the mask from before it,
// turns what is known over until the next key confirms it.
class CapsLockState
{
public:
    void KeyEvent(const QKeyEvent& event);
    bool IsOn() const;

private:
    bool learnt = false;
};
