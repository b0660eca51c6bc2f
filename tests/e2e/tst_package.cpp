#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// cpack -G DEB with the build folder's configuration, the package made in a
// folder of the test's own: what it holds, what it asks for, and that it
// runs nothing when installed or removed.
class TstPackage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void files();
    void dependencies();
    void noMaintainerScripts();
    void lintianFindsNothing();
    void copyrightNamesEveryCollection();

private:
    // Runs a program to its successful end, keeping what it printed.
    bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
             int ms = 60000);
    QString field(const QString& name);

    QTemporaryDir out;
    QString deb;
};

bool TstPackage::run(const QString& program, const QStringList& arguments, QByteArray* output,
                     int ms)
{
    QProcess p;
    p.setWorkingDirectory(out.path());
    p.start(program, arguments);
    const bool done = p.waitForFinished(ms);
    const QByteArray printed = p.readAllStandardOutput();
    if (output) *output = printed;
    if (done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    qWarning() << program << arguments << "failed:" << printed << p.readAllStandardError();
    return false;
}

QString TstPackage::field(const QString& name)
{
    QByteArray value;
    run(u"dpkg-deb"_s, {u"-f"_s, deb, name}, &value);
    return QString::fromUtf8(value).trimmed();
}

void TstPackage::initTestCase()
{
    QVERIFY(out.isValid());
    const QString config = QStringLiteral(KEYWELL_BUILD_DIR "/CPackConfig.cmake");
    QVERIFY(run(QStringLiteral(KEYWELL_CPACK),
                {u"-G"_s, u"DEB"_s, u"--config"_s, config, u"-B"_s, out.path()}, nullptr, 840000));
    const QStringList debs = QDir(out.path()).entryList({u"keywell_*.deb"_s}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    deb = out.filePath(debs.first());
}

void TstPackage::files()
{
    QByteArray bytes;
    QVERIFY(run(u"dpkg-deb"_s, {u"-c"_s, deb}, &bytes));
    const QString listing = QString::fromUtf8(bytes);
    QStringList paths;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        // "-rw-r--r-- root/root 1234 2024-01-01 00:00 ./usr/bin/keywell"
        // (names may hold blanks).
        const qsizetype at = line.indexOf(u" ./"_s);
        QVERIFY2(at > 0 && !line.contains(u" -> "_s), qPrintable(line));
        paths << line.mid(at + 1);
        QVERIFY2(line.contains(u" root/root "_s), qPrintable(line));
    }
    for (const QString& expected :
         {u"./usr/bin/keywell"_s,
          u"./usr/bin/chama"_s,
          u"./usr/bin/zigen"_s,
          u"./usr/bin/keywell-class"_s,
          u"./usr/share/man/man1/keywell-class.1.gz"_s,
          u"./usr/" KEYWELL_INSTALL_MODULES "/keywell-sound.so"_s,
          u"./usr/share/keywell/winwb86U.dat"_s,
          u"./usr/share/keywell/winwb98U.dat"_s,
          u"./usr/share/keywell/winqpU.dat"_s,
          u"./usr/share/keywell/Error.wav"_s,
          u"./usr/share/keywell/BackPic.bmp"_s,
          u"./usr/share/keywell/Data/提示/提示.txt"_s,
          u"./usr/share/keywell/Data/中文测试/如何使用.txt"_s,
          u"./usr/share/applications/org.keywell.Keywell.desktop"_s,
          u"./usr/share/applications/org.keywell.Chama.desktop"_s,
          u"./usr/share/applications/org.keywell.Zigen.desktop"_s,
          u"./usr/share/metainfo/org.keywell.Keywell.metainfo.xml"_s,
          u"./usr/share/icons/hicolor/16x16/apps/org.keywell.Keywell.png"_s,
          u"./usr/share/icons/hicolor/256x256/apps/org.keywell.Chama.png"_s,
          u"./usr/share/icons/hicolor/48x48/apps/org.keywell.Zigen.png"_s})
        QVERIFY2(paths.contains(expected), qPrintable(expected));
    // Only under /usr, and nothing a learner made.
    for (const QString& path : paths) {
        QVERIFY2(path == u"./"_s || path.startsWith(u"./usr/"_s), qPrintable(path));
        QVERIFY2(!path.contains(u"/Users/"_s) && !path.endsWith(u"Config.ini"_s), qPrintable(path));
    }
    // The whole lesson library, the generated collections with it, file
    // for file as the build laid it out.
    const QString data = u"./usr/share/keywell/Data/"_s;
    QStringList packaged, built;
    for (const QString& path : std::as_const(paths))
        if (path.startsWith(data) && !path.endsWith(u'/')) packaged << path.mid(data.size());
    const QString root = QStringLiteral(KEYWELL_APP_DIR "Data/");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        built << it.next().mid(root.size());
    packaged.sort();
    built.sort();
    QVERIFY(built.size() > 1000);
    QCOMPARE(packaged, built);
}

void TstPackage::dependencies()
{
    const QString depends = field(u"Depends"_s);
    // Found by dpkg-shlibdeps in the programs and the sound module.
    QVERIFY2(depends.contains(u"libqt6widgets6"_s), qPrintable(depends));
    QVERIFY2(depends.contains(u"libqt6multimedia6"_s), qPrintable(depends));
    // And in the statistics module.
    QVERIFY2(depends.contains(u"libqt6charts6"_s), qPrintable(depends));
    // Loaded at run time without being linked.
    for (const QString& runtime :
         {u"qt6-image-formats-plugins"_s, u"libqt6sql6-sqlite"_s, u"qt6-translations-l10n"_s,
          u"fonts-noto-cjk | fonts-arphic-uming"_s,
          // Qt's platform for a Wayland session, Debian 12's default desktop.
          u"qt6-wayland"_s})
        QVERIFY2(depends.contains(runtime), qPrintable(depends));
    QCOMPARE(field(u"Package"_s), u"keywell"_s);
}

// Installing and removing run no script, so no learner's file is touched.
void TstPackage::noMaintainerScripts()
{
    const QString control = out.filePath(u"control"_s);
    QVERIFY(run(u"dpkg-deb"_s, {u"-e"_s, deb, control}));
    const QStringList entries = QDir(control).entryList(QDir::Files);
    QVERIFY2(entries.contains(u"control"_s), qPrintable(entries.join(u' ')));
    for (const QString& script : {u"preinst"_s, u"postinst"_s, u"prerm"_s, u"postrm"_s})
        QVERIFY2(!entries.contains(script), qPrintable(script));
}

// Debian's own checks of a package: the copyright file, the changelog, the
// manual pages, how the libraries are linked. An error or a warning fails.
void TstPackage::lintianFindsNothing()
{
    QByteArray report;
    const bool clean =
        run(u"lintian"_s, {u"--fail-on"_s, u"error,warning"_s, deb}, &report, 300000);
    QVERIFY2(clean, report.constData());
    for (const QByteArray& line : report.split('\n'))
        QVERIFY2(!line.startsWith("E: ") && !line.startsWith("W: "), line.constData());
}

// Each collection made from another package's text has its licence in the
// copyright file, under the folder the package installs it to.
void TstPackage::copyrightNamesEveryCollection()
{
    QVERIFY(run(u"dpkg-deb"_s, {u"-x"_s, deb, out.filePath(u"root"_s)}));
    QFile copyright(out.filePath(u"root/usr/share/doc/keywell/copyright"_s));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copyright.readAll());
    QVERIFY(text.startsWith(
        u"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"_s));
    QFile sources(out.filePath(u"root/usr/share/keywell/Data/SOURCES"_s));
    QVERIFY(sources.open(QIODevice::ReadOnly));
    int folders = 0;
    for (const QString& line : QString::fromUtf8(sources.readAll()).split(u'\n')) {
        if (!line.startsWith(u"Folder: "_s)) continue;
        ++folders;
        // "Folder: Data\英文测试\The Adventures of Sherlock Holmes\"; a
        // pattern matches a blank with '?'.
        QString folder = line.mid(8).replace(u'\\', u'/').replace(u' ', u'?');
        QVERIFY2(text.contains(u"usr/share/keywell/"_s + folder + u"*\n"_s), qPrintable(line));
    }
    QVERIFY(folders > 0);
}

QTEST_GUILESS_MAIN(TstPackage)
#include "tst_package.moc"
