// keywell-sound.so: the one place that links Qt Multimedia (see ErrorSound).
#include <QSoundEffect>
#include <QUrl>

// A sound effect of the WAV file, owned by parent; play() plays it. With no
// sound device it stays silent.
extern "C" Q_DECL_EXPORT QObject* KeywellMakeSoundEffect(const QString& path, QObject* parent)
{
    auto* effect = new QSoundEffect(parent);
    effect->setSource(QUrl::fromLocalFile(path));
    return effect;
}
