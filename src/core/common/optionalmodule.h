#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringView>

// The optional modules keywell-statistics.so (the statistics window, with
// Qt Charts) and keywell-sound.so (the error sound, with Qt Multimedia) are
// loaded when first needed rather than linked, so start-up pays for neither.

// The folder they are loaded from: beside the programs in the build and in a
// portable folder; installed, the private library folder
// (lib/<multiarch>/keywell). A test may name another.
QString ModuleFolder();
void SetModuleFolder(const QString& folder);

// A module's file ("keywell-sound.so") in ModuleFolder().
QString ModulePath(QStringView file);

struct ModuleSymbol
{
    QFunctionPointer function = nullptr;
    bool loaded = false; // the file loaded; without function, it lacks the symbol
    QString error;       // why there is no function
};

// Loads the module at path and resolves symbol. A loaded module stays loaded
// for the rest of the process, as what it made must outlive its callers; one
// that failed is tried again on the next call.
ModuleSymbol LoadModuleSymbol(const QString& path, const char* symbol);
