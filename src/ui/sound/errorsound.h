#pragma once

#include <QPointer>
#include <QString>

// The error sound of the key practices, played through the module
// keywell-sound.so: Qt Multimedia is loaded with the first sound, not with
// the program. A missing module or file, a file that is no sound, or no
// sound device plays nothing and says nothing.
class ErrorSound final
{
public:
    // keywell-sound.so beside the program, or in the private library folder
    // of an installed copy.
    static QString DefaultModule();

    explicit ErrorSound(QObject* owner, const QString& module = DefaultModule());

    // Prepares the sound in the file (a WAV file) once; later calls do nothing.
    void Load(const QString& path);
    bool Tried() const { return tried; }
    // Whether Load found a module and a file to play.
    bool IsReady() const { return effect != nullptr; }
    void Play();

private:
    QObject* owner;
    QString module;
    QPointer<QObject> effect;
    bool tried = false;
};
