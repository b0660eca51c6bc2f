#pragma once

#include <QString>

// The folder of the running executable, with a trailing separator. Data
// paths are this folder followed by a relative path that keeps the
// backslashes of the Windows build (for example "Data\\中文测试\\").
QString ProgramFolder();

// Overrides the program folder (tests point it at a scratch folder).
void SetProgramFolder(const QString& folder);

// Program folder + relative path with '\' separators, as a native path.
// A relative path ending in '\' names a folder and keeps its trailing '/'.
QString NativePath(const QString& relative);
