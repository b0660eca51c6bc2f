#pragma once

#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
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

// SignInLearner, and the learner's lesson a Chinese test of 1,800
// characters (中国人民万岁 over and over) at its first page, with Wubi 86 and
// no random page: the frame's tests type into it. The dictionaries are the
// caller's to load.
inline bool SignInLearnerWithChineseTest(const QTemporaryDir& dir)
{
    if (!SignInLearner(dir) || !QDir(dir.path()).mkpath(QStringLiteral("Data/中文测试")))
        return false;
    QFile lesson(NativePath(QStringLiteral("Data\\中文测试\\han.txt")));
    if (!lesson.open(QIODevice::WriteOnly)) return false;
    const QString text = QStringLiteral("中国人民万岁").repeated(300);
    lesson.write("\xFF\xFE", 2);
    lesson.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    lesson.close();
    OpenLearnerProfile(false);
    Profile().WriteProfileString(u"ItemInfo", u"FileName",
                                 QStringLiteral("Data\\中文测试\\han.txt"));
    Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
    Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
    Profile().WriteProfileInt(u"TestExercise", u"CodeType", 0);
    return true;
}
