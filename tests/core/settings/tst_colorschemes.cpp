/*
 * Checks the colour scheme file, from the bytes of a single record to reading and writing whole
 * files, along with the rules for naming schemes and for the selection after a removal. Expected
 * bytes come from the helper Record, which packs them without the tested code, so a mistake shared
 * by reading and writing still shows. File tests work in a temporary folder of their own and pass
 * schemes through ReadColorSchemeFile and WriteColorSchemeFile. Built-in schemes come first in the
 * lists and are never written; user schemes follow them, and name checks report positions in that
 * combined list.
 */
#include "settings/colorschemes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A record written out by hand, field by field, independent of ToRecord.
QByteArray Record(const QString& name, qint32 user, qint32 firstColour, int nameUnits = -1)
{
    // The 96 bytes are 64 for the name (32 UTF-16 units), 4 for the user flag at 64, and 7 colours
    // of 4 bytes from 68 on: 68 + 28 = 96. The zero fill ends any name shorter than 32 units.
    QByteArray r(96, '\0');
    // A negative nameUnits stands for the whole name. The count may exceed neither the name's
    // length, since at() needs a valid index, nor 32, where the name would run into the user flag.
    const int units = nameUnits < 0 ? int(name.size()) : nameUnits;
    for (int i = 0; i < units; ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), r.data() + 2 * i);
    qToLittleEndian<qint32>(user, r.data() + 64);
    for (int i = 0; i < 7; ++i)
        qToLittleEndian<qint32>(firstColour + i, r.data() + 68 + 4 * i);
    return r;
}

ColorScheme User(const QString& name)
{
    ColorScheme s;
    s.name = name;
    s.user = true;
    return s;
}

} // namespace

class TstColorSchemes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInSchemes()
    {
        const QList<ColorScheme>& b = BuiltInColorSchemes();
        QCOMPARE(b.size(), 4);
        QCOMPARE(b[0].name, u"方案1 - 宝石蓝底白字"_s);
        QCOMPARE(b[1].name, u"方案2 - 白底黑字"_s);
        QCOMPARE(b[1].colours[ColorScheme::Back], 0xFFFFFF);
        QCOMPARE(b[1].colours[ColorScheme::FocusCharBack], 0x808040);
        QCOMPARE(b[3].colours[ColorScheme::CurrentLineBack], 0xB55928);
        // The flag decides what reaches the file: a built-in scheme marked as user would be
        // written out with the user's own.
        for (const ColorScheme& s : b)
            QVERIFY(!s.user);
    }

    void recordBytes()
    {
        ColorScheme s = User(u"蓝天"_s);
        // Seven different values, 0x10 to 0x16, so that two swapped colours would show.
        for (int i = 0; i < ColorScheme::ColourCount; ++i)
            s.colours[i] = 0x10 + i;
        QCOMPARE(s.ToRecord(), Record(u"蓝天"_s, 1, 0x10));
        QCOMPARE(ColorScheme::FromRecord(s.ToRecord().constData()), s);
    }

    void readFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("one") << Record(u"a"_s, 1, 1) << QStringList{u"a"_s};
        // 200 = 2 * 96 + 8: the 8 bytes left over are too few for a third record and are no error.
        QTest::newRow("200 bytes: two, the rest ignored")
            << Record(u"a"_s, 1, 1) + Record(u"b"_s, 1, 2) + QByteArray(8, 'x')
            << QStringList{u"a"_s, u"b"_s};
        // A name of 32 units fills its field, so the reader must stop at the field's end instead
        // of looking for a zero, which it would first meet beyond the name.
        QTest::newRow("no terminator keeps 32 units")
            << Record(QString(32, u'长'), 1, 1, 32) << QStringList{QString(32, u'长')};
        QTest::newRow("a built-in name stays a user scheme")
            << Record(u"方案2 - 白底黑字"_s, 1, 1) << QStringList{u"方案2 - 白底黑字"_s};
    }
    void readFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配色方案.dat"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QStringList read;
        for (const ColorScheme& s : ReadColorSchemeFile(path))
            read << s.name;
        QCOMPARE(read, names);
    }

    void missingFileHoldsNone()
    {
        QVERIFY(ReadColorSchemeFile(u"/nonexistent/配色方案.dat"_s).isEmpty());
        // The text set beforehand shows that the call clears the error. A missing file counts as a
        // file without schemes, not as a failed read.
        QString error = u"stale"_s;
        QVERIFY(ReadColorSchemeFile(u"/nonexistent/配色方案.dat"_s, &error).isEmpty());
        QVERIFY(error.isEmpty());
    }

    // What cannot be a scheme file is refused at once, without reading it
    // through: a pipe no one writes to, a link to an endless device, a
    // folder, a file longer than the schemes it could hold.
    void refusedPromptly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("fifo") << u"fifo"_s << u"不是普通文件"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s << u"不是普通文件"_s;
        QTest::newRow("folder") << u"folder"_s << u"是一个文件夹"_s;
        QTest::newRow("10 MB of garbage") << u"garbage"_s << u"比 4096 个配色方案还长"_s;
        // 4097 records are 393,312 bytes, just one record over the limit; the garbage file is
        // 10,485,760 bytes.
        QTest::newRow("one record too many") << u"4097"_s << u"比 4096 个配色方案还长"_s;
    }
    void refusedPromptly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配色方案.dat"_s);
        const QByteArray native = QFile::encodeName(path);
        if (kind == u"fifo") {
            // Opening a FIFO for reading normally blocks until someone opens it for writing, so
            // the kind of file has to be known before such an open.
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else if (kind == u"zero") {
            // The device never reports an end, and its size says nothing about that, so a check of
            // length alone would not stop the read.
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == u"garbage") {
                QByteArray block(1 << 20, '\0');
                for (qsizetype i = 0; i < block.size(); ++i)
                    block[i] = char((i * 7919) >> 3);
                for (int i = 0; i < 10; ++i)
                    f.write(block);
            } else {
                f.write(Record(u"a"_s, 1, 1).repeated(MaxSchemeRecords + 1));
            }
        }
        // On a thread of its own: a read that hangs fails the test instead
        // of holding it.
        struct Outcome
        {
            // Written last by the thread and read first by the test. The atomic store makes count
            // and error visible to whoever sees done as true; setting it earlier would let the
            // test read them while they are being written.
            std::atomic<bool> done{false};
            qsizetype count = -1;
            QString error;
        };
        // Shared, because a detached thread that hangs outlives this function once the wait below
        // gives up; a local Outcome would be gone while the thread still writes to it. The path is
        // copied into the thread for the same reason.
        auto outcome = std::make_shared<Outcome>();
        QElapsedTimer timer;
        timer.start();
        std::thread([outcome, path] {
            const QList<ColorScheme> read = ReadColorSchemeFile(path, &outcome->error);
            outcome->count = read.size();
            outcome->done = true;
        }).detach();
        QTRY_VERIFY_WITH_TIMEOUT(outcome->done, 5000);
        // The wait allows 5 seconds so that a hang is told from slowness; a read that does end
        // must still do so within one.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(outcome->count, 0);
        QVERIFY2(outcome->error.contains(message), qPrintable(outcome->error));
        QVERIFY2(outcome->error.contains(QDir::toNativeSeparators(path)),
                 qPrintable(outcome->error));
    }

    // A good file of as many schemes as it may hold reads whole, and writes
    // back byte for byte.
    void longestGoodFileReadsWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配色方案.dat"_s);
        QByteArray bytes;
        for (int i = 0; i < MaxSchemeRecords; ++i)
            bytes += Record(u"方案%1"_s.arg(i), 1, i);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 95 extra bytes are the most that do not make another record: 4096 * 96 + 95 = 393,311,
        // one byte short of the refused 4097 records.
        f.write(bytes + QByteArray(95, 'x'));
        f.close();
        QString error = u"stale"_s;
        const QList<ColorScheme> read = ReadColorSchemeFile(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(read.size(), MaxSchemeRecords);
        QCOMPARE(read.last().name, u"方案4095"_s);
        // Record number i starts its colours at i and counts up, so the seventh colour of the last
        // one is 4095 + 6.
        QCOMPARE(read.last().colours[6], 4095 + 6);
        QVERIFY(WriteColorSchemeFile(path, BuiltInColorSchemes() + read));
        // Opened again by name, f reads what the write left at path: the 95 spare bytes are gone
        // and the built-in schemes were not added.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);

        // Through a link to it, the same.
        const QString link = dir.filePath(u"link.dat"_s);
        // A link is judged by what it leads to: this one reads normally, while the link to
        // /dev/zero is refused.
        QVERIFY(QFile::link(path, link));
        QCOMPARE(ReadColorSchemeFile(link, &error), read);
        QVERIFY(error.isEmpty());
    }

    void writeKeepsUserSchemesOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"配色方案.dat"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Record(u"a"_s, 1, 1) + Record(u"b"_s, 1, 2) + QByteArray(8, 'x'));
        f.close();
        QList<ColorScheme> list = BuiltInColorSchemes();
        list += ReadColorSchemeFile(path);
        QVERIFY(WriteColorSchemeFile(path, list));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Record(u"a"_s, 1, 1) + Record(u"b"_s, 1, 2));
    }

    void failedWriteSaysWhy()
    {
        QString error;
        // The same path reads as an empty list without error, but writing does not create the
        // folder and has to report the failure.
        QVERIFY(!WriteColorSchemeFile(u"/nonexistent/配色方案.dat"_s, {User(u"a"_s)}, &error));
        QVERIFY(!error.isEmpty());
    }

    void proposedName()
    {
        QList<ColorScheme> list = BuiltInColorSchemes();
        QCOMPARE(ProposedSchemeName(list), u"自定义1"_s);
        // With 1 and 3 taken, the lowest free number is proposed, not one past the highest.
        list << User(u"自定义1"_s) << User(u"自定义3"_s);
        QCOMPARE(ProposedSchemeName(list), u"自定义2"_s);
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("overwrite");
        QTest::addColumn<QString>("name");
        QTest::newRow("new") << u" 我的 "_s << int(SchemeNameCheck::Accept) << -1 << u"我的"_s;
        // 31 units are the longest name accepted, which leaves one of the 32 in the record for the
        // terminating zero. The reader is more lenient and takes all 32.
        QTest::newRow("31") << QString(31, u'x') << int(SchemeNameCheck::Accept) << -1
                            << QString(31, u'x');
        QTest::newRow("32") << QString(32, u'x') << int(SchemeNameCheck::TooLong) << -1
                            << QString(32, u'x');
        QTest::newRow("blank") << u"  "_s << int(SchemeNameCheck::Empty) << -1 << QString();
        QTest::newRow("reserved") << u"方案2 - 白底黑字"_s << int(SchemeNameCheck::Reserved) << -1
                                  << u"方案2 - 白底黑字"_s;
        QTest::newRow("reserved in other case")
            << u"方案1 - 宝石蓝底白字"_s.toUpper() << int(SchemeNameCheck::Reserved) << -1
            << u"方案1 - 宝石蓝底白字"_s.toUpper();
        // The four built-in schemes hold positions 0 to 3, so the user's Mine is at 4. The name
        // comes back as entered, not as stored.
        QTest::newRow("user scheme in other case")
            << u"MINE"_s << int(SchemeNameCheck::Overwrite) << 4 << u"MINE"_s;
    }
    void nameCheck()
    {
        QFETCH(QString, entered);
        QFETCH(int, result);
        QFETCH(int, overwrite);
        QFETCH(QString, name);
        QList<ColorScheme> list = BuiltInColorSchemes();
        list << User(u"Mine"_s);
        const SchemeNameCheck check = CheckSchemeName(entered, list);
        QCOMPARE(int(check.result), result);
        QCOMPARE(check.overwriteIndex, overwrite);
        QCOMPARE(check.name, name);
    }

    void selectionAfterRemoval()
    {
        // The arguments are the index removed and the number of schemes left. The result is the
        // same index unless it now lies past the end: 5 with 5 left gives 4, and 0 with none left
        // gives -1, no selection.
        QCOMPARE(SelectionAfterRemoval(5, 5), 4); // the last went: the one before
        QCOMPARE(SelectionAfterRemoval(4, 6), 4); // the next moved into its place
        QCOMPARE(SelectionAfterRemoval(0, 0), -1);
    }
};

QTEST_GUILESS_MAIN(TstColorSchemes)
#include "tst_colorschemes.moc"
