/*
 * Holds one listener for the whole process; while it is set, events go to it and not to Qt's
 * accessibility bridge.
 */
#include "readerlistening.h"

#include <QAccessible>

namespace {

std::function<void(QAccessibleEvent&)>& testListener()
{
    static std::function<void(QAccessibleEvent&)> listener;
    return listener;
}

} // namespace

bool ReaderListening()
{
    return testListener() || QAccessible::isActive();
}

void Announce(QAccessibleEvent& event)
{
    // An empty std::function tests as false.
    if (testListener())
        testListener()(event);
    else
        QAccessible::updateAccessibility(&event);
}

void ListenToAnnouncements(std::function<void(QAccessibleEvent&)> listener)
{
    testListener() = std::move(listener);
}
