/*
 * Plays a sound through an object made by a module that is loaded on demand: Load makes it at most
 * once, and Play does nothing without it.
 */
#include "errorsound.h"

#include "common/optionalmodule.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ErrorSound::DefaultModule()
{
    return ModulePath(u"keywell-sound.so");
}

ErrorSound::ErrorSound(QObject* owner, const QString& module) : owner(owner), module(module) {}

void ErrorSound::Load(const QString& path)
{
    if (tried) return;
    // Set before the checks, so a missing or empty file also uses up the single attempt.
    tried = true;
    if (QFileInfo(path).size() <= 0) return;
    // The library stays loaded: the sound it made lives on.
    using Make = QObject* (*)(const QString&, QObject*);
    if (const auto make =
            reinterpret_cast<Make>(LoadModuleSymbol(module, "KeywellMakeSoundEffect").function))
        effect = make(path, owner);
}

void ErrorSound::Play()
{
    // Called by name, since the effect is known here only as a QObject.
    if (effect) QMetaObject::invokeMethod(effect, "play");
}
