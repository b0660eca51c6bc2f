#pragma once

#include "typing/runqueries.h"

class QKeyEvent;

// Which Shift keys are held, followed from the key presses and releases:
// Qt's modifiers do not tell the left Shift from the right one, the native
// key does (the keysym Shift_L or Shift_R, else the X key code).
class ShiftKeys final
{
public:
    enum Side
    {
        None,
        Left,
        Right
    };

    // The Shift key a key event names, None for any other key.
    static Side SideOf(const QKeyEvent& event);

    // A press or a release; other keys change nothing.
    void KeyEvent(const QKeyEvent& event);
    // Releases go unseen while the focus is elsewhere.
    void Forget() { left = right = false; }
    // The Shift keys held, seen pressed or told by the Shift modifier of
    // this moment; a Shift whose press was not seen counts as the left one.
    KeyState State(bool shiftModifier) const;

private:
    bool left = false;
    bool right = false;
};
