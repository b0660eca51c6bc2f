#pragma once

#include <functional>

class QAccessibleEvent;

// Whether anything hears the accessibility events: a screen reader through
// Qt's bridge, or a test listening in its place. Widgets ask before making
// what an event would carry, so that without a reader a key press pays for
// nothing.
bool ReaderListening();
// Hands event to the screen reader, or to the test listening instead.
void Announce(QAccessibleEvent& event);
// A test hears the announcements in place of a screen reader (Qt sends
// none while no reader is on its bridge); an empty listener stops it.
void ListenToAnnouncements(std::function<void(QAccessibleEvent&)> listener);
