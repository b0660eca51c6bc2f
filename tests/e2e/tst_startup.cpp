#include "keywellprocess.h"

using namespace Qt::StringLiterals;

// Start-up of the real program, offscreen: the dictionaries and the single
// instance. Signing in is driven under Xvfb in tst_desktop.
class TstStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void missingWubiDictionaryEnds_data();
    void missingWubiDictionaryEnds();
    void missingPinyinStillStarts();
    void signInDialogLoadsNoDictionary();
    void secondStartActivatesTheFirstAndLoadsNothing();
    void crashedCopyIsNoLongerFound();

private:
    bool activateFirst(KeywellProcess& first);

    std::unique_ptr<QTemporaryDir> runtime;
    QProcessEnvironment env;
};

void TstStartup::init()
{
    runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid());
    env = KeywellProcess::Environment(runtime->path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
}

void TstStartup::missingWubiDictionaryEnds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file is missing
    QTest::newRow("winwb98U.dat missing") << u"winwb98U.dat"_s << QByteArray();
    QTest::newRow("winwb86U.dat missing") << u"winwb86U.dat"_s << QByteArray();
    QTest::newRow("winwb86U.dat not a dictionary")
        << u"winwb86U.dat"_s << QByteArray("not a dictionary");
}

void TstStartup::missingWubiDictionaryEnds()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(QFile::remove(folder.Path(file)));
    if (!content.isEmpty()) {
        QFile f(folder.Path(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    KeywellProcess keywell(folder, env);
    QVERIFY(keywell.Finish());
    QCOMPARE(keywell.Process().exitCode(), 1);
    QCOMPARE(keywell.Messages(), QList<QByteArray>{"加载编码文件失败，程序将退出。"});
    // It ended before sign-in: nothing was written.
    QVERIFY(!QFile::exists(folder.Path(u"Config.ini"_s)));
    QVERIFY(!QFile::exists(folder.Path(u"Users"_s)));
}

// Starts copies from a folder without dictionaries until one finds the
// first copy's window and asks it to come forward. Such a copy never waits:
// it either hands over (0) or goes on alone and fails on the dictionaries (1).
bool TstStartup::activateFirst(KeywellProcess& first)
{
    KeywellFolder bare({u"keywell"_s});
    if (!bare.IsValid()) return false;
    const QList<QByteArray> failed{"加载编码文件失败，程序将退出。"};
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        KeywellProcess second(bare, env);
        if (!second.Finish()) {
            qWarning("the second copy did not end");
            return false;
        }
        const int code = second.Process().exitCode();
        // The first copy had no window yet, so this one went on alone.
        if (code == 1 && second.Messages() == failed) continue;
        // Otherwise it handed over, having loaded nothing and said nothing.
        if (code != 0 || !second.Messages().isEmpty()) {
            qWarning() << "the second copy ended with" << code << second.Messages();
            return false;
        }
        return first.WaitForLine("activate", 5000);
    }
    return false;
}

void TstStartup::missingPinyinStillStarts()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(QFile::remove(folder.Path(u"winqpU.dat"_s)));
    KeywellProcess first(folder, env);
    // It reached the sign-in dialog, where a second start finds it.
    QVERIFY(activateFirst(first));
    QVERIFY(first.Messages().isEmpty());
    QCOMPARE(first.Process().state(), QProcess::Running);
}

// Only the Wubi files' headers are checked before sign-in; a dictionary is
// read when the main window first uses it. A file whose header is right but
// whose entries are broken therefore no longer stops the sign-in.
void TstStartup::signInDialogLoadsNoDictionary()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.DamageWubi98Entries());
    KeywellProcess first(folder, env);
    QVERIFY(activateFirst(first)); // it shows the sign-in dialog
    QVERIFY(first.Messages().isEmpty());
    QFile maps(u"/proc/%1/maps"_s.arg(first.Process().processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("/keywell")); // the program's own folder
    QVERIFY2(!mapped.contains(".dat"), mapped.constData());
}

void TstStartup::secondStartActivatesTheFirstAndLoadsNothing()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    KeywellProcess first(folder, env);
    QVERIFY(activateFirst(first));
    QVERIFY(activateFirst(first)); // and again
    QCOMPARE(first.Process().state(), QProcess::Running);

    // A session of its own knows nothing of the first copy.
    QTemporaryDir otherSession;
    QProcessEnvironment otherEnv = env;
    otherEnv.insert(u"XDG_RUNTIME_DIR"_s, otherSession.path());
    KeywellFolder bare({u"keywell"_s});
    KeywellProcess alone(bare, otherEnv);
    QVERIFY(alone.Finish());
    QCOMPARE(alone.Process().exitCode(), 1);
}

void TstStartup::crashedCopyIsNoLongerFound()
{
    KeywellFolder folder;
    QVERIFY(folder.IsValid());
    {
        KeywellProcess first(folder, env);
        QVERIFY(activateFirst(first));
        first.Process().kill();
        QVERIFY(first.Finish());
    }
    // Its lock and socket are left behind; the next start goes on alone.
    QVERIFY(!QDir(runtime->path()).isEmpty(QDir::System | QDir::Files | QDir::Hidden));
    KeywellFolder bare({u"keywell"_s});
    KeywellProcess next(bare, env);
    QVERIFY(next.Finish());
    QCOMPARE(next.Process().exitCode(), 1);
    QCOMPARE(next.Messages(), QList<QByteArray>{"加载编码文件失败，程序将退出。"});
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
