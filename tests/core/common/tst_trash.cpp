/*
 * Checks where MoveToTrash puts a file and that it leaves the file alone when the environment
 * names no usable data folder. Each row sets HOME and XDG_DATA_HOME, moves one empty file, and
 * compares the outcome with TrashFolder and with what lies on disk. Environment and current folder
 * belong to the whole process, so initTestCase saves them and cleanup puts them back after each
 * row.
 */
#include "common/trash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where a deleted file goes, by the environment that names the data folder.
// Every case runs in a current folder of its own that must stay empty.
class TestTrash : public QObject
{
    Q_OBJECT

    QByteArray savedHome, savedData, savedCwd;

private Q_SLOTS:
    void initTestCase()
    {
        savedHome = qgetenv("HOME");
        savedData = qgetenv("XDG_DATA_HOME");
        savedCwd = QFile::encodeName(QDir::currentPath());
    }
    // Runs after a failed row as well. The row's temporary folder, which held the current folder,
    // is already gone by then.
    void cleanup()
    {
        QDir::setCurrent(QFile::decodeName(savedCwd));
        qputenv("HOME", savedHome);
        qputenv("XDG_DATA_HOME", savedData);
    }

    void movesOnlyIntoTheDataFolder_data()
    {
        QTest::addColumn<QString>("home"); // "-": unset; "@": the case's folder
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("trashedAt"); // below the case's folder
        // Cast to int so that the outcome fits a plain data column.
        const int moved = int(TrashOutcome::Moved), none = int(TrashOutcome::NoTrash);
        QTest::newRow("XDG_DATA_HOME") << u"-"_s << u"@/data"_s << moved << u"data/Trash"_s;
        QTest::newRow("HOME") << u"@"_s << u"-"_s << moved << u".local/share/Trash"_s;
        QTest::newRow("neither") << u"-"_s << u"-"_s << none << QString();
        QTest::newRow("empty HOME") << QString() << u"-"_s << none << QString();
        // HOME is usable here, yet the answer is still no trash: a relative value does not fall
        // back to it.
        QTest::newRow("relative XDG_DATA_HOME") << u"@"_s << u"rel"_s << none << QString();
    }

    void movesOnlyIntoTheDataFolder()
    {
        QFETCH(QString, home);
        QFETCH(QString, data);
        QFETCH(int, outcome);
        QFETCH(QString, trashedAt);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        QVERIFY(root.mkpath(u"cwd"_s));
        QVERIFY(root.mkpath(u"lessons"_s));
        QVERIFY(QDir::setCurrent(root.filePath(u"cwd"_s)));
        // replace changes a string in place, so it works on a copy; "@/data" becomes the case's
        // folder plus "/data". An empty value is set as empty, not unset.
        const auto set = [&](const char* name, const QString& value) {
            if (value == u"-"_s)
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(QString(value).replace(u"@"_s, dir.path())));
        };
        set("HOME", home);
        set("XDG_DATA_HOME", data);
        const QString lesson = root.filePath(u"lessons/a.txt"_s);
        QFile file(lesson);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QCOMPARE(int(MoveToTrash(lesson)), outcome);
        // Without a trash the file must stay where it was, not be deleted.
        QCOMPARE(QFile::exists(lesson), trashedAt.isEmpty());
        if (!trashedAt.isEmpty()) {
            QCOMPARE(TrashFolder(), root.filePath(trashedAt));
            // The trashed file lies in the files subfolder and keeps its name, as nothing there
            // clashes with it.
            QVERIFY(QFile::exists(root.filePath(trashedAt + u"/files/a.txt"_s)));
            // Nobody else may look into a trash made here.
            const QFileDevice::Permissions others =
                QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
            // Mode 0700 passes; 0755 fails on the read and search bits of group and others.
            QCOMPARE(QFile::permissions(root.filePath(trashedAt)) & others,
                     QFileDevice::Permissions());
        } else {
            QCOMPARE(TrashFolder(), QString());
        }
        // A relative data folder would be resolved against the current folder, so a "rel" made by
        // mistake would show up here.
        QCOMPARE(QDir(root.filePath(u"cwd"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
