#pragma once

#include <QString>
#include <QStringList>

// The folder of the running executable, with a trailing separator. Data
// paths are relative paths that keep the backslashes of the Windows build
// (for example "Data\\中文测试\\"); a relative path ending in '\' names a
// folder. Every one of them is turned into a native path here, by the rule of
// the program folder's layout.
QString ProgramFolder();

enum class DataLayout
{
    // The program folder holds the data and takes the learners' files too.
    Portable,
    // The program folder holds the data but cannot be written: the learners'
    // files go to the per-user folder.
    PortableReadOnly,
    // Installed: the data lies read-only in <program folder>/../share/keywell/,
    // the learners' files in the per-user folder.
    Installed,
};

// The layout of a program folder: portable when the Wubi 86 dictionary lies
// in it, installed otherwise. Whether the folder can be written is the
// caller's to say (root may write anywhere, so tests state it).
DataLayout DetectDataLayout(const QString& folder, bool writable);

// Overrides the program folder and its layout; tests point it at a scratch
// folder. An empty folder goes back to the executable's own, whose layout is
// detected once.
void SetProgramFolder(const QString& folder, DataLayout layout = DataLayout::Portable);

DataLayout CurrentDataLayout();

// Where the data that comes with the programs is read from, with a trailing
// '/': the program folder, or <program folder>/../share/keywell/ when installed.
QString SharedDataFolder();

// Where the learners' files live, with a trailing '/': the program folder when
// it is portable and writable, else $XDG_DATA_HOME/keywell/ (normally
// ~/.local/share/keywell/). It is created only by WritablePath.
QString UserDataFolder();

// The native path to read a relative path from: the learner's copy when it
// exists, else the one that came with the programs, else where the learner's
// copy would be.
QString NativePath(const QString& relative);

// Where the learner's copy of a relative path is, whether it exists or not.
// Users/ and Config.ini are only ever there.
QString UserPath(const QString& relative);

// UserPath for a writer: the folders on the way are created first (for a
// path naming a folder, that folder too). Creation failing is left to the
// writer's own error.
QString WritablePath(const QString& relative);

// The existing native folders (ending in '/') of a relative folder, the
// learner's first: a folder lists the entries of both, the learner's copy
// of a name shadowing the one that came with the programs.
QStringList DataFolders(const QString& relativeFolder);
