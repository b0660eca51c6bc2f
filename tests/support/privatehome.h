#pragma once

// The programs a test starts get a home of their own: an installed-layout
// program keeps its learners' files under $XDG_DATA_HOME/keywell, and no
// test may reach the real home folder.

#include <QProcessEnvironment>
#include <QString>

using namespace Qt::StringLiterals;

inline void UsePrivateHome(QProcessEnvironment& env, const QString& home)
{
    env.insert(u"HOME"_s, home);
    env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, home + u"/.cache"_s);
}
