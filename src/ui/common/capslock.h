#pragma once

// Whether Caps Lock is on, from the X keyboard extension; false where there
// is no X display (offscreen, other platforms).
bool IsCapsLockOn();
