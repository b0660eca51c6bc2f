/*
 * Installs the build into a temporary prefix, checks the resulting tree against fixed lists and
 * against the build folder, then drives the installed program with keystrokes on a private X
 * display. Qt Test runs initTestCase first and skips the other tests if it fails, so they can rely
 * on a filled prefix. The tests share that one prefix and run in declaration order. The last one
 * starts the display session, and the window helpers work only from then on.
 */
#include "common/inifile.h"
#include "keywellprocess.h"
#include "support/xvfbsession.h"

#include <QDirIterator>
#include <QImage>

using namespace Qt::StringLiterals;

// cmake --install into a prefix of its own, then the installed programs as a
// learner meets them: data read from share/keywell, the learner's files in
// the home folder, nothing written under the prefix.
class TstInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void layout();
    void dataAsBuilt();
    void installedProgramKeepsTheLearnersFilesAtHome();

private:
    QString installed(const QString& relative) const { return prefix.path() + u'/' + relative; }
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    bool focus(const QString& window);
    QString waitForWindow(const QString& title);
    // Every file and folder under the prefix with its size and time.
    QStringList snapshot() const;

    // Declared before session and so destroyed after it: the display session ends before the
    // installed tree is deleted.
    QTemporaryDir prefix;
    // Null until the last test creates it; xdo, focus and waitForWindow dereference it unchecked.
    std::unique_ptr<XvfbSession> session;
};

void TstInstall::initTestCase()
{
    QVERIFY(prefix.isValid());
    QProcess install;
    // Merged so that readAll below returns the install step's error output too.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KEYWELL_CMAKE), {u"--install"_s, QStringLiteral(KEYWELL_BUILD_DIR),
                                                  u"--prefix"_s, prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());
}

// entryList sorts by name unless told otherwise, so the expected lists must stay alphabetical.
// Comparing whole lists makes an extra file fail just as a missing one does.
void TstInstall::layout()
{
    // Programs in bin, nothing else beside them.
    QCOMPARE(QDir(installed(u"bin"_s)).entryList(QDir::Files),
             (QStringList{u"chama"_s, u"keywell"_s, u"keywell-class"_s, u"zigen"_s}));
    for (const QString& program : {u"keywell"_s, u"chama"_s, u"zigen"_s, u"keywell-class"_s})
        QVERIFY(QFileInfo(installed(u"bin/"_s + program)).isExecutable());
    QCOMPARE(QDir(prefix.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{u"bin"_s, u"lib"_s, u"share"_s}));
    // The modules, loaded on first use: the statistics window, the error sound.
    QCOMPARE(QDir(installed(QStringLiteral(KEYWELL_INSTALL_MODULES))).entryList(QDir::Files),
             (QStringList{u"keywell-sound.so"_s, u"keywell-statistics.so"_s}));

    const QString data = u"share/keywell/"_s;
    // size() is 0 for a missing file as well as for an empty one, so a single check covers both.
    for (const QString& file :
         {u"winwb86U.dat"_s, u"winwb98U.dat"_s, u"winqpU.dat"_s, u"Error.wav"_s, u"BackPic.bmp"_s,
          u"Data/提示/提示.txt"_s, u"Data/中文测试/如何使用.txt"_s,
          u"Data/五笔打字/五笔基础86版/字根练习/字根练习01.txt"_s,
          u"Data/五笔打字/五笔基础98版/基础练习/01.一级简码.txt"_s})
        QVERIFY2(QFileInfo(installed(data + file)).size() > 0, qPrintable(file));
    // Nothing of a learner's.
    QVERIFY(!QFileInfo::exists(installed(data + u"Users"_s)));
    QVERIFY(!QFileInfo::exists(installed(data + u"Config.ini"_s)));

    for (const QString& id :
         {u"org.keywell.Keywell"_s, u"org.keywell.Chama"_s, u"org.keywell.Zigen"_s}) {
        QVERIFY(QFileInfo(installed(u"share/applications/"_s + id + u".desktop"_s)).isFile());
        // The icon each entry names, at every size the theme looks for.
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString icon = u"share/icons/hicolor/%1x%1/apps/%2.png"_s.arg(size).arg(id);
            // An image that is missing or cannot be read loads as null with size 0 x 0, and so
            // fails the size check before any pixel is read.
            const QImage image(installed(icon));
            QVERIFY2(image.size() == QSize(size, size), qPrintable(icon));
            // A clear corner and a solid centre, at (24, 24) for size 48, rule out both a blank
            // picture and a filled square.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        }
    }
    QVERIFY(QFileInfo(installed(u"share/metainfo/org.keywell.Keywell.metainfo.xml"_s)).isFile());
    // The companions' icons differ from each other and from Keywell's.
    const auto icon = [this](const QString& id) {
        return QImage(installed(u"share/icons/hicolor/48x48/apps/"_s + id + u".png"_s));
    };
    QVERIFY(icon(u"org.keywell.Chama"_s) != icon(u"org.keywell.Zigen"_s));
    QVERIFY(icon(u"org.keywell.Chama"_s) != icon(u"org.keywell.Keywell"_s));
}

// Every installed data file is the build's own, byte for byte.
void TstInstall::dataAsBuilt()
{
    // The closing slash matters: cutting root.size() characters leaves a path such as winqpU.dat,
    // with no slash in front, to append to the build's folder.
    const QString root = installed(u"share/keywell/"_s);
    int files = 0;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size());
        QFile built(QStringLiteral(KEYWELL_APP_DIR) + relative), copy(path);
        QVERIFY2(built.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly),
                 qPrintable(relative));
        QVERIFY2(built.readAll() == copy.readAll(), qPrintable(relative));
        ++files;
    }
    // Without this count a missing or empty data folder would pass, as the loop would have
    // compared nothing.
    QVERIFY(files > 50);
}

// Asks again on every round until the server names this window as the focused one, for up to ten
// seconds. Keys sent without a window go to whatever has the focus, so callers check the result
// before typing.
bool TstInstall::focus(const QString& window)
{
    return QTest::qWaitFor(
        [&] {
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            return xdo({u"getwindowfocus"_s}) == window;
        },
        10000);
}

// Returns the first match, or an empty string after a minute without one; callers must check for
// that.
QString TstInstall::waitForWindow(const QString& title)
{
    const QStringList ids = session->WaitForWindows(title, 60000);
    if (ids.isEmpty()) qWarning() << "no window" << title;
    return ids.isEmpty() ? QString() : ids.first();
}

// Sorted because QDirIterator promises no order. Folders are listed too: their time changes when
// an entry is added or removed, so even a file created and deleted again shows up.
QStringList TstInstall::snapshot() const
{
    QStringList entries;
    QDirIterator it(prefix.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << u"%1 %2 %3"_s.arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

void TstInstall::installedProgramKeepsTheLearnersFilesAtHome()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
    const QStringList before = snapshot();
    const QString home = session->Home() + u"/.local/share/keywell/"_s;
    // The home folder starts without any data, so whatever is found there later was written by
    // this run.
    QVERIFY(!QFileInfo::exists(home));

    KeywellProcess keywell(installed(u"bin/keywell"_s), session->Environment());
    const QString login = waitForWindow(u"青禾键苑 - 用户登录"_s);
    QVERIFY(!login.isEmpty());
    QVERIFY(focus(login));
    xdo({u"type"_s, u"--delay"_s, u"20"_s, u"tom"_s});
    xdo({u"key"_s, u"Return"_s});
    // The guide it opens the first time comes from share/keywell.
    const QString main = waitForWindow(u"青禾键苑 - [ tom ] - 如何使用.txt"_s);
    QVERIFY(!main.isEmpty());
    QVERIFY(QFileInfo(home + u"Users/tom/错字收集"_s).isDir());

    // The companions start from bin and find their data in share/keywell.
    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+w"_s});
    const QString zigen = waitForWindow(u"五笔字根表"_s);
    QVERIFY(!zigen.isEmpty());
    // Sent to the companion's window by id, so it need not have the focus; the main window is
    // focused again before the next shortcut.
    xdo({u"key"_s, u"--window"_s, zigen, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"五笔字根表"_s));
    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+c"_s});
    const QString chama = waitForWindow(u"编码查询"_s);
    QVERIFY(!chama.isEmpty());
    xdo({u"key"_s, u"--window"_s, chama, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"编码查询"_s));
    // The statistics window comes from lib/keywell.
    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+t"_s});
    const QString statistics = waitForWindow(u"学习统计"_s);
    QVERIFY(!statistics.isEmpty());
    QVERIFY(focus(statistics));
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"学习统计"_s));

    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+x"_s});
    // The exit code, the messages and the saved settings are read only after the program has
    // ended, because closing still writes to the settings.
    QVERIFY(keywell.Finish());
    QCOMPARE(keywell.Process().exitCode(), 0);
    // No message: every dictionary was found, every companion started.
    QCOMPARE(keywell.Messages(), QList<QByteArray>());

    const QString config = home + u"Config.ini"_s;
    // The default is empty, so a missing file or key fails the comparison.
    QCOMPARE(IniFile::ReadString(config, u"Users", u"LastUserName", {}), u"tom"_s);
    QCOMPARE(IniFile::ReadString(config, u"Users", u"ZigenType", {}), u"0"_s);
    const QString settings = home + u"Users/tom.tcfg"_s;
    // Closing saved where the window stood: centred on the 1280 x 1024 screen.
    QCOMPARE(IniFile::ReadString(settings, u"MainWnd", u"left", {}), u"197"_s);
    // Equal margins of 197 and 182 leave a window of about 886 x 660: 1280 - 2 x 197 and 1024 - 2
    // x 182.
    QCOMPARE(IniFile::ReadString(settings, u"MainWnd", u"top", {}), u"182"_s);
    QCOMPARE(IniFile::ReadString(settings, u"InterFace", u"PictureFilePath", {}),
             installed(u"share/keywell/BackPic.bmp"_s));
    // Compared after the exit, so that anything written under the prefix while closing counts as
    // well.
    QCOMPARE(snapshot(), before);
}

// The test itself needs no display: QImage works without a GUI application, and only the programs
// it starts open windows.
QTEST_GUILESS_MAIN(TstInstall)
#include "tst_install.moc"
