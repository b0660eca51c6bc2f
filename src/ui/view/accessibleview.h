#pragma once

#include <QString>
#include <QtGlobal>

class CTypeView;

// What a screen reader sees of the typing view: a text holding the page on
// show, the caret where the next character is to be typed, lines as the
// page lays them out. Installed by the first view made.
void InstallViewAccessibility();

// Tells a listening screen reader where the caret and the page went. It
// keeps what it last told, so that nothing is sent for a repaint that
// moved neither, and nothing at all is done while none listens.
class CaretAnnouncer final
{
public:
    void Update(CTypeView& view)
    {
        if (isActive()) announce(view);
    }

private:
    static bool isActive();
    void announce(CTypeView& view);

    qsizetype pageStart = -1;
    qsizetype caret = -1;
    QString shownText;
};
