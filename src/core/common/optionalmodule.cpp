/*
 * Finds the folder of the loadable modules, a set override coming before the layout's own folder,
 * and resolves functions in them through a table of libraries kept by path.
 */
#include "optionalmodule.h"

#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString ModuleFolder()
{
    if (!folderOverride().isEmpty()) return folderOverride();
    if (CurrentDataLayout() == DataLayout::Installed)
        return QDir::cleanPath(ProgramFolder() + u"../"_s +
                               QLatin1StringView(KEYWELL_INSTALL_MODULES));
    return QCoreApplication::applicationDirPath();
}

void SetModuleFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString ModulePath(QStringView file)
{
    return QDir(ModuleFolder()).filePath(file.toString());
}

ModuleSymbol LoadModuleSymbol(const QString& path, const char* symbol)
{
    static QHash<QString, QLibrary*> modules; // never unloaded
    // The reference points into the table, where a new path starts as null, so the assignment
    // below stores the library for later calls.
    QLibrary*& library = modules[path];
    if (!library) library = new QLibrary(path);
    ModuleSymbol m;
    m.loaded = library->load();
    if (m.loaded) m.function = library->resolve(symbol);
    // Covers both failures: the file did not load, or it lacks the symbol.
    if (!m.function) m.error = library->errorString();
    return m;
}
