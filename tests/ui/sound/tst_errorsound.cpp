#include "common/programfolder.h"
#include "sound/errorsound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString Module = QStringLiteral(KEYWELL_APP_DIR "keywell-sound.so");

bool multimediaLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libQt6Multimedia");
}

// 16-bit mono PCM, 8000 Hz, a tenth of a second of a square wave.
QByteArray wave()
{
    QByteArray samples;
    for (int i = 0; i < 800; ++i) {
        const qint16 v = (i / 10) % 2 ? 8000 : -8000;
        samples.append(reinterpret_cast<const char*>(&v), 2);
    }
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    QByteArray wav = "RIFF" + le32(quint32(36 + samples.size())) + "WAVEfmt " + le32(16);
    wav += QByteArray("\x01\x00\x01\x00", 4) + le32(8000) + le32(16000) +
           QByteArray("\x02\x00\x10\x00", 4) + "data" + le32(quint32(samples.size())) + samples;
    return wav;
}

} // namespace

// The sound plays through its own module, loaded with the first sound.
class TestErrorSound : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(bytes);
        return f.fileName();
    }

private Q_SLOTS:
    void multimediaComesWithTheFirstSound()
    {
        QVERIFY(!multimediaLoaded());
        QObject owner;
        ErrorSound sound(&owner, Module);
        sound.Play(); // nothing loaded yet: nothing to play
        QVERIFY(!sound.Tried());
        QVERIFY(!multimediaLoaded());

        const QString path = file(u"Error.wav"_s, wave());
        sound.Load(path);
        QVERIFY(sound.Tried());
        QVERIFY(sound.IsReady());
        QVERIFY(multimediaLoaded());
        const QObject* effect = owner.findChild<QObject*>();
        QVERIFY(effect);
        QCOMPARE(effect->property("source").toUrl(), QUrl::fromLocalFile(path));
        // Without a sound device it stays silent; it never fails.
        sound.Play();
        sound.Play();
        sound.Load(file(u"other.wav"_s, wave())); // once only
        QCOMPARE(effect->property("source").toUrl(), QUrl::fromLocalFile(path));
    }

    void nothingToPlay_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::newRow("no file") << Module << QByteArray();
        QTest::newRow("empty file") << Module << QByteArray("");
        QTest::newRow("no module") << dir.filePath(u"none.so"_s) << wave();
        QTest::newRow("not a module") << QStringLiteral(KEYWELL_APP_DIR "winqpU.dat") << wave();
    }
    void nothingToPlay()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, bytes);
        QObject owner;
        ErrorSound sound(&owner, module);
        const QString path = QTest::currentDataTag() == QByteArray("no file")
                                 ? dir.filePath(u"missing.wav"_s)
                                 : file(u"sound.wav"_s, bytes);
        sound.Load(path);
        QVERIFY(sound.Tried());
        QVERIFY(!sound.IsReady());
        sound.Play();
        QVERIFY(owner.children().isEmpty());
    }

    void moduleBesideTheProgramsOrInstalled()
    {
        SetProgramFolder(QCoreApplication::applicationDirPath(), DataLayout::Portable);
        QCOMPARE(ErrorSound::DefaultModule(),
                 QCoreApplication::applicationDirPath() + u"/keywell-sound.so"_s);
        QTemporaryDir installed;
        QVERIFY(QDir(installed.path()).mkpath(u"bin"_s));
        SetProgramFolder(installed.filePath(u"bin"_s), DataLayout::Installed);
        QCOMPARE(ErrorSound::DefaultModule(), installed.path() + u'/' +
                                                  QLatin1StringView(KEYWELL_INSTALL_MODULES) +
                                                  u"/keywell-sound.so"_s);
        SetProgramFolder(QString());
    }
};

QTEST_GUILESS_MAIN(TestErrorSound)
#include "tst_errorsound.moc"
