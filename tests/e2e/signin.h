#pragma once

#include "keywellprocess.h"
#include "support/xvfbsession.h"

#include <QString>

// Signs a learner in through the sign-in dialog and waits for the main
// window on the guide; its id, or empty (the program ended) when it never
// came. X hands the program its focus and keys in order, so nothing needs to
// wait between them. The guide opens on a random page; Home goes to the
// first before typing.
inline QString SignInToGuide(const XvfbSession& session, KeywellProcess& keywell,
                             const QString& name)
{
    const QStringList dialog = session.WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    if (dialog.isEmpty()) return {};
    session.Xdotool({u"windowfocus"_s, u"--sync"_s, dialog.first()});
    session.Xdotool({u"type"_s, u"--delay"_s, u"20"_s, name});
    session.Xdotool({u"key"_s, u"Return"_s});
    const QStringList window =
        session.WaitForWindows(u"青禾键苑 - [ %1 ] - 如何使用.txt"_s.arg(name), 60000);
    if (window.isEmpty()) {
        keywell.Finish(0);
        return {};
    }
    session.Xdotool({u"windowfocus"_s, u"--sync"_s, window.first()});
    session.Xdotool({u"key"_s, u"Home"_s});
    return window.first();
}
