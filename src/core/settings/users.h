#pragma once

#include "common/checkedfile.h"
#include "settings/learnerlock.h"

#include <QList>
#include <QString>
#include <QStringList>

// The users of this copy, in the learners' folder (UserDataFolder): a user
// exists exactly when Users/<name>.tcfg exists; Users/<name>/ holds the
// user's data, and Config.ini remembers who signed in last. A portable
// program folder that cannot be written keeps its own learners: they are
// listed too, and copied to the learners' folder when they sign in.
class Users final
{
public:
    enum NameCheck
    {
        NameOk,
        NameEmpty,
        NameForbidden,
        NameControl,
        NameTooLong,
        NameReserved // "." or "..": no folder of its own
    };
    enum DeleteStep
    {
        FileStep = 1,
        FolderStep = 2,
        HeldStep = 4 // signed in in another copy: nothing was deleted
    };
    enum CopyResult
    {
        NothingToCopy,
        Copied,
        CopyFailed
    };

    static constexpr int MaxPath = 260;
    // What Config.ini's last user name is read into, without its terminator.
    static constexpr int MaxLastUserName = 259;

    static QString UsersFolder();                        // the learners' folder + "Users/"
    static QString SettingsPath(const QString& name);    // Users/<name>.tcfg
    static QString DataFolder(const QString& name);      // Users/<name>/
    static QString WrongCharFolder(const QString& name); // Users/<name>/错字收集/
    static QString ConfigPath();                         // the learners' folder + "Config.ini"
    // Users/<name>/.keywell.lock: held by the copy the user is signed in to.
    static QString LockPath(const QString& name);
    // The read-only program folder's "Users/" while its learners' files go
    // elsewhere; empty in every other layout.
    static QString ReadOnlyUsersFolder();

    // The names of the *.tcfg files in the users folder and in the read-only
    // one, each name once, in no set order.
    static QStringList List();

    // Makes the user's folder if needed and takes the user's lock there.
    // Held: another copy has the user. Failed: the folder or the file
    // cannot be made; sign-in goes on, and the folder's failure is told
    // when the folders are made.
    static LearnerLock::Result TakeLock(const QString& name, LearnerLock& lock);

    // A user of the read-only program folder who has no settings file in
    // the learners' folder yet: copies the settings file and the user's
    // folder there (settings file last, so that it marks a whole copy;
    // files copied before are kept). Call it with the user's lock held.
    static CopyResult CopyFromReadOnlyFolder(const QString& name, WriteError* error = nullptr);

    // Checks a name that has been trimmed already, in this order: empty,
    // forbidden characters, "." and "..", control characters (a line break
    // would split Config.ini's line), then the length of its settings path.
    static NameCheck CheckName(const QString& name);

    // Makes the users folder, the user's folder and the wrong-character
    // folder, in that order; the first that cannot be made stops it, and
    // error names it.
    static bool CreateFolders(const QString& name, WriteError* error = nullptr);

    // The user's folders (the users folder, which holds the settings file,
    // the user's own folder and the wrong-character folder) in which no file
    // can be made, each with the reason.
    static QList<WriteError> UnwritableFolders(const QString& name);

    // Deletes the settings file and the data folder, in the learners' folder
    // and in the read-only one; a symbolic link among them is removed, never
    // followed. Returns the steps that failed (0 on success); a missing file
    // or folder is no failure. A user signed in to another copy is not
    // touched (HeldStep).
    static int Delete(const QString& name);

    static QString LastUserName();
    static bool SetLastUserName(const QString& name, WriteError* error = nullptr);
};
