#include "errorsound.h"

#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

QString ErrorSound::DefaultModule()
{
    // Installed, the programs are in bin/ and the module in the private
    // library folder; in the build and in a portable folder it lies beside them.
    const QString folder = CurrentDataLayout() == DataLayout::Installed
                               ? QDir::cleanPath(ProgramFolder() + u"../"_s +
                                                 QLatin1StringView(KEYWELL_INSTALL_MODULES))
                               : QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(u"keywell-sound.so"_s);
}

ErrorSound::ErrorSound(QObject* owner, const QString& module) : owner(owner), module(module) {}

void ErrorSound::Load(const QString& path)
{
    if (tried) return;
    tried = true;
    if (QFileInfo(path).size() <= 0) return;
    // The library stays loaded: the sound it made lives on.
    QLibrary library(module);
    using Make = QObject* (*)(const QString&, QObject*);
    if (const auto make = reinterpret_cast<Make>(library.resolve("KeywellMakeSoundEffect")))
        effect = make(path, owner);
}

void ErrorSound::Play()
{
    if (effect) QMetaObject::invokeMethod(effect, "play");
}
