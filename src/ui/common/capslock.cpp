/*
 * Answers from the X server while there is an X display, and otherwise from what the last key
 * event passed to KeyEvent showed.
 */
#include "capslock.h"

#include <QGuiApplication>
#include <QKeyEvent>

#if __has_include(<X11/XKBlib.h>) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
// Xlib's event names would hide Qt's.
#undef KeyPress
#undef KeyRelease
#define KEYWELL_HAVE_XKB 1
#endif

namespace {

constexpr quint32 LockModifierMask = 0x2;

#ifdef KEYWELL_HAVE_XKB
Display* X11Display()
{
    // Null before the application object exists and on platforms other than X11.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
#endif

} // namespace

bool IsCapsLockOn()
{
#ifdef KEYWELL_HAVE_XKB
    Display* display = X11Display();
    if (!display) return false;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    return (state.locked_mods & LockMask) != 0;
#else
    return false;
#endif
}

void CapsLockState::KeyEvent(const QKeyEvent& event)
{
    const bool locked = (event.nativeModifiers() & LockModifierMask) != 0;
    // With the lock off, the first press arrives with bit 0x2 clear, so learnt becomes true.
    // Auto-repeats take the other branch, or holding the key would keep turning it over.
    if (event.key() == Qt::Key_CapsLock && event.type() == QEvent::KeyPress &&
        !event.isAutoRepeat())
        learnt = !locked;
    else
        learnt = locked;
}

bool CapsLockState::IsOn() const
{
#ifdef KEYWELL_HAVE_XKB
    if (X11Display()) return IsCapsLockOn();
#endif
    return learnt;
}
