/*
 * Checks that the error sound brings in Qt Multimedia only when a sound is loaded, that a missing
 * or unusable file or module leaves it silent, and where its module is looked for. The first case
 * needs a process in which nothing has loaded Multimedia yet, so it has to stay ahead of the
 * others.
 */
#include "common/programfolder.h"
#include "sound/errorsound.h"
#include "support/squarewave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString Module = QStringLiteral(KEYWELL_APP_DIR "keywell-sound.so");

// Looks for the library in the list of files mapped into this process, which Linux keeps under
// /proc. If the list cannot be read the answer is true, so the "not loaded yet" check fails
// instead of passing unproved.
bool multimediaLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("libQt6Multimedia");
}

} // namespace

// The sound plays through its own module, loaded with the first sound.
class TestErrorSound : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Writes the bytes to a file in the temporary folder and returns its path, or an empty string
    // if it cannot be opened. The file is closed on return, so its content is on disk for the
    // reader.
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

        const QString path = file(u"Error.wav"_s, SquareWaveWav());
        sound.Load(path);
        QVERIFY(sound.Tried());
        QVERIFY(sound.IsReady());
        QVERIFY(multimediaLoaded());
        // Found as a plain QObject and read by property name: using the Multimedia type here would
        // link the library into the test and load it at the start.
        const QObject* effect = owner.findChild<QObject*>();
        QVERIFY(effect);
        QCOMPARE(effect->property("source").toUrl(), QUrl::fromLocalFile(path));
        // Without a sound device it stays silent; it never fails.
        sound.Play();
        sound.Play();
        sound.Load(file(u"other.wav"_s, SquareWaveWav())); // once only
        QCOMPARE(effect->property("source").toUrl(), QUrl::fromLocalFile(path));
    }

    void nothingToPlay_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::newRow("no file") << Module << QByteArray();
        QTest::newRow("empty file") << Module << QByteArray("");
        QTest::newRow("no module") << dir.filePath(u"none.so"_s) << SquareWaveWav();
        QTest::newRow("not a module")
            << QStringLiteral(KEYWELL_APP_DIR "winqpU.dat") << SquareWaveWav();
    }
    void nothingToPlay()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, bytes);
        QObject owner;
        ErrorSound sound(&owner, module);
        // The row's name decides, because "no file" and "empty file" both carry empty bytes.
        const QString path = QTest::currentDataTag() == QByteArray("no file")
                                 ? dir.filePath(u"missing.wav"_s)
                                 : file(u"sound.wav"_s, bytes);
        sound.Load(path);
        QVERIFY(sound.Tried());
        QVERIFY(!sound.IsReady());
        sound.Play();
        // A failed load must not leave a half-made object with the owner.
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
        // The installed module folder is taken from the parent of bin, not from bin itself.
        QCOMPARE(ErrorSound::DefaultModule(), installed.path() + u'/' +
                                                  QLatin1StringView(KEYWELL_INSTALL_MODULES) +
                                                  u"/keywell-sound.so"_s);
        // The program folder is a process-wide setting; the temporary one must not stay set once
        // it is deleted at the end of this case.
        SetProgramFolder(QString());
    }
};

// A QCoreApplication is enough, since no window is opened.
QTEST_GUILESS_MAIN(TestErrorSound)
#include "tst_errorsound.moc"
