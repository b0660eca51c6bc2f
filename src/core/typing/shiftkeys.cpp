/*
 * Tells the two Shift keys apart from native key codes and remembers which are down: SideOf names
 * the key, KeyEvent keeps its flag, State answers from both flags.
 */
#include "shiftkeys.h"

#include <QKeyEvent>

namespace {

// X11 keysyms and the key codes of the evdev keyboard map.
constexpr quint32 KeysymShiftL = 0xffe1, KeysymShiftR = 0xffe2;
constexpr quint32 KeycodeShiftL = 50, KeycodeShiftR = 62;

} // namespace

ShiftKeys::Side ShiftKeys::SideOf(const QKeyEvent& event)
{
    if (event.key() != Qt::Key_Shift) return None;
    switch (event.nativeVirtualKey()) {
    case KeysymShiftL:
        return Left;
    case KeysymShiftR:
        return Right;
    default:
        break;
    }
    // Reached only when the keysym names neither Shift; then 62 means right and the rest left.
    switch (event.nativeScanCode()) {
    case KeycodeShiftR:
        return Right;
    case KeycodeShiftL:
    default:
        return Left;
    }
}

void ShiftKeys::KeyEvent(const QKeyEvent& event)
{
    const Side side = SideOf(event);
    if (side == None) return;
    const bool down = event.type() == QEvent::KeyPress;
    (side == Left ? left : right) = down;
}

KeyState ShiftKeys::State(bool shiftModifier) const
{
    KeyState state;
    // With right held, the modifier proves nothing about left.
    state.leftShift = left || (shiftModifier && !right);
    state.rightShift = right;
    return state;
}
