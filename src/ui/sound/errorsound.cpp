#include "errorsound.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

QString ErrorSound::DefaultModule()
{
    const QString programs = QCoreApplication::applicationDirPath();
    const QString beside = programs + u"/keywell-sound.so"_s;
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(programs + u"/../lib/keywell/plugins/keywell-sound.so"_s);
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
