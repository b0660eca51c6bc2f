#pragma once

#include "common/programfolder.h"
#include "settings/profilestore.h"
#include "settings/session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A portable program folder in dir with the learner "learner" signed in, as
// the view and the frame expect after the sign-in dialog: the session's
// name and the learner's wrong-character folder. False when the folder
// cannot be made.
inline bool SignInLearner(const QTemporaryDir& dir)
{
    if (!dir.isValid()) return false;
    SetProgramFolder(dir.path() + u'/');
    Session::SetUserName(QStringLiteral("learner"));
    return QDir(dir.path()).mkpath(QStringLiteral("Users/learner/错字收集"));
}

// The learner's settings file, removed when fresh is true, opened as the
// program's profile.
inline bool OpenLearnerProfile(bool fresh = true)
{
    const QString file = NativePath(QStringLiteral("Users\\learner.tcfg"));
    if (fresh) QFile::remove(file);
    return Profile().SetFile(file);
}
