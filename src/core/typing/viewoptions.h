#pragma once

#include "settings/viewsettings.h"
#include "typing/pagelayout.h"
#include "typing/typingrun.h"

// What a learner's view settings ask of the typing run and of its layout.
inline RunOptions RunOptionsFrom(const ViewSettings& s)
{
    RunOptions o;
    o.soundTip = s.soundTip;
    o.testModeRandomPage = s.testModeRandomPage;
    o.saveCaretPos = s.saveCaretPos;
    o.codeUpperCase = s.codeUpperCase;
    return o;
}

inline LayoutOptions LayoutOptionsFrom(const ViewSettings& s)
{
    LayoutOptions l;
    l.charExtra = s.charExtra;
    l.rowExtra = s.rowExtra;
    l.marginLeft = s.left;
    l.marginTop = s.top;
    l.marginRight = s.right;
    l.marginBottom = s.bottom;
    l.lineCount = s.lineCount;
    return l;
}
