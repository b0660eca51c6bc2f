#pragma once

#include "settings/viewsettings.h"
#include "typing/pagelayout.h"
#include "typing/typingrun.h"

// What a learner's view settings ask of the typing run and of its layout.
inline RunOptions RunOptionsFrom(const ViewSettings& s)
{
    RunOptions o;
    o.soundTip = s.practice.soundTip;
    o.testModeRandomPage = s.practice.testModeRandomPage;
    o.saveCaretPos = s.practice.saveCaretPos;
    o.codeUpperCase = s.practice.codeUpperCase;
    return o;
}

inline LayoutOptions LayoutOptionsFrom(const ViewSettings& s)
{
    LayoutOptions l;
    l.charExtra = s.look.charExtra;
    l.rowExtra = s.look.rowExtra;
    l.marginLeft = s.look.left;
    l.marginTop = s.look.top;
    l.marginRight = s.look.right;
    l.marginBottom = s.look.bottom;
    l.lineCount = s.window.lineCount;
    return l;
}
