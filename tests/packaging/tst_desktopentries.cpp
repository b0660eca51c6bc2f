/*
 * Runs the desktop's own validators over three menu entries and the metainfo file, then reads each
 * entry for values a validator cannot judge. Both tests look their tool up on the path, fail with
 * the package's name when it is absent, and go through check(), which returns a verdict and hands
 * the tool's words back through said. Those words are tested as well as the verdict, because a
 * tool may exit with 0 and still have printed remarks.
 */
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

// The menu entries and the software centre's description as the desktop's
// own checkers read them.
class TestDesktopEntries : public QObject
{
    Q_OBJECT

    static QString packaging(const QString& name)
    {
        return QStringLiteral(KEYWELL_SOURCE_DIR "packaging/") + name;
    }

    // Runs a checker; its verdict and what it said.
    static bool check(const QString& program, const QStringList& arguments, QString* said)
    {
        QProcess p;
        // Merged, so an empty said means that neither standard output nor standard error held a
        // word.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, arguments);
        const bool done = p.waitForFinished(60000);
        *said = QString::fromUtf8(p.readAll());
        // The order matters: the exit code counts only once the process has finished by itself. A
        // tool that did not start or ran past 60 seconds leaves done false.
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private Q_SLOTS:
    void desktopEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("chineseName");
        QTest::newRow("keywell") << u"org.keywell.Keywell.desktop"_s << u"keywell"_s
                                 << u"青禾键苑"_s;
        QTest::newRow("chama") << u"org.keywell.Chama.desktop"_s << u"chama"_s << u"编码查询"_s;
        QTest::newRow("zigen") << u"org.keywell.Zigen.desktop"_s << u"zigen"_s << u"五笔字根表"_s;
    }
    void desktopEntries()
    {
        QFETCH(QString, file);
        QFETCH(QString, program);
        QFETCH(QString, chineseName);
        const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
        QVERIFY2(!validator.isEmpty(), "needs desktop-file-utils (scripts/packages.txt)");
        QString said;
        QVERIFY2(check(validator, {packaging(file)}, &said), qPrintable(said));
        // Hints are printed too, and none is wanted.
        QVERIFY2(said.isEmpty(), qPrintable(said));

        QFile entry(packaging(file));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
        // The list's contains() compares whole lines, so an Exec line with an argument after the
        // program would not match.
        QVERIFY(lines.contains(u"Exec="_s + program));
        // Dropping 8 characters takes off ".desktop": org.keywell.Zigen.desktop must name the icon
        // org.keywell.Zigen.
        QVERIFY(lines.contains(u"Icon="_s + file.chopped(8)));
        QVERIFY(lines.contains(u"Name[zh_CN]="_s + chineseName));
        QVERIFY(lines.contains(u"Categories=Education;Languages;"_s));
    }

    void metainfo()
    {
        const QString validator = QStandardPaths::findExecutable(u"appstreamcli"_s);
        QVERIFY2(!validator.isEmpty(), "needs appstream (scripts/packages.txt)");
        QString said;
        QVERIFY2(
            check(validator,
                  {u"validate"_s, u"--no-net"_s, packaging(u"org.keywell.Keywell.metainfo.xml"_s)},
                  &said),
            qPrintable(said));
        // Warnings fail the check above; infos would be worth fixing too.
        QVERIFY2(!said.contains(u"\nI: "_s) && !said.startsWith(u"I: "_s), qPrintable(said));
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
