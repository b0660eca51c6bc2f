#include "common/inifile.h"
#include "keywellprocess.h"
#include "lessons/lessontext.h"
#include "results/recordstore.h"
#include "settings/profilestore.h"
#include "signin.h"
#include "stats/statsstore.h"
#include "support/xvfbsession.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

// A learner signs in to the real program on an X display of its own and
// types the default lesson, driven with xdotool.
class TstTyping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void typeTheDefaultLessonAndClose();
    void testEndedWithF4BecomesARecord();

private:
    // Signs name in and returns the main window with the default lesson.
    QString signIn(KeywellProcess& keywell, const QString& name);
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    static int redPixels(const QImage& image);

    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<KeywellFolder> folder;
    QString lessonText;
};

void TstTyping::initTestCase()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
}

void TstTyping::init()
{
    folder = std::make_unique<KeywellFolder>();
    QVERIFY(folder->IsValid());
    const QString lesson = u"Data/中文测试/如何使用.txt"_s;
    QVERIFY(QDir(folder->Path()).mkpath(u"Data/中文测试"_s));
    QVERIFY(QFile::copy(QString::fromUtf8(KEYWELL_APP_DIR) + lesson, folder->Path(lesson)));
    QFile file(folder->Path(lesson));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString encoding;
    QVERIFY(ReadLessonText(file, quint32(file.size()), false, lessonText, encoding));
}

QString TstTyping::signIn(KeywellProcess& keywell, const QString& name)
{
    return SignInToGuide(*session, keywell, name);
}

int TstTyping::redPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0)) ++count;
    return count;
}

void TstTyping::typeTheDefaultLessonAndClose()
{
    const QString first = lessonText.left(3);
    QVERIFY(!first.contains(u'\r') && !first.contains(u'\n'));
    {
        KeywellProcess keywell(*folder, session->Environment());
        QVERIFY(!signIn(keywell, u"amy"_s).isEmpty());
        // xdotool types a Chinese character by remapping a spare key; a slow
        // pace lets the program read each mapping before the next one.
        xdo({u"type"_s, u"--delay"_s, u"400"_s, first + u'x'});
        xdo({u"key"_s, u"BackSpace"_s});
        xdo({u"key"_s, u"ctrl+x"_s});
        QVERIFY(keywell.Finish());
        QCOMPARE(keywell.Process().exitCode(), 0);
    }
    const QString tcfg = folder->Path(u"Users/amy.tcfg"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"ItemInfo", u"FileName", {}),
             u"Data\\中文测试\\如何使用.txt"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"CharOffset", {}), u"3"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"CurPage", {}), u"0"_s);

    // Quitting stopped the run; the learner's statistics hold it.
    StatsStore stats(folder->Path(u"Users/amy/统计.db"_s));
    const QList<StatsRun> runs = stats.Runs({});
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].lesson, u"Data\\中文测试\\如何使用.txt"_s);
    QCOMPARE(runs[0].characters, 3);
    QCOMPARE(runs[0].errors, 0);
    QCOMPARE(runs[0].backspaces, 1);
    QVERIFY(runs[0].finished);
    // The fourth character was met as a wrong x, and taken back.
    QString missed;
    for (const StatsCharRow& r : stats.Chars({}))
        if (r.count.missed > 0) missed += QChar(r.ch);
    QCOMPARE(missed, lessonText.mid(3, 1));
}

void TstTyping::testEndedWithF4BecomesARecord()
{
    KeywellProcess keywell(*folder, session->Environment());
    const QString window = signIn(keywell, u"ben"_s);
    QVERIFY(!window.isEmpty());

    // No record yet: the records dialog has no latest-record mark.
    const QString records = u"用户记录"_s;
    xdo({u"key"_s, u"ctrl+r"_s});
    QStringList dialog = session->WaitForWindows(records);
    QVERIFY(!dialog.isEmpty());
    const QImage empty = session->WaitForSteadyPicture(dialog.first());
    QVERIFY(!empty.isNull());
    QCOMPARE(redPixels(empty), 0);
    xdo({u"windowfocus"_s, u"--sync"_s, dialog.first()});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(records));
    xdo({u"windowfocus"_s, u"--sync"_s, window});

    // Four right characters, and F4 once the run has lasted over two seconds
    // (its length is what the record must show, so here time is the state).
    QElapsedTimer run;
    run.start();
    xdo({u"type"_s, u"--delay"_s, u"700"_s, lessonText.left(4)});
    QTRY_VERIFY_WITH_TIMEOUT(run.elapsed() > 2500, 5000);
    xdo({u"key"_s, u"F4"_s});
    const QStringList over = session->WaitForWindows(u"测试结束"_s);
    QVERIFY(!over.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, over.first()});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(session->WaitForNoWindow(u"测试结束"_s));

    // The settings file holds the record as soon as the dialog is closed
    // (the window may leave the screen a moment before the file is written).
    ProfileStore store;
    const QString tcfg = folder->Path(u"Users/ben.tcfg"_s);
    QList<TestRecord> stored;
    const auto readRecords = [&] {
        store.SetFile(tcfg);
        stored = StoredTestRecords(store, u"ChiTest");
        return stored.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(readRecords(), 1, 10000);
    QCOMPARE(stored.first().characters, 4u);
    QVERIFY(stored.first().seconds >= 2);

    // The records dialog lists it, marked as the latest.
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+r"_s});
    dialog = session->WaitForWindows(records);
    QVERIFY(!dialog.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(redPixels(session->Grab(session->Geometry(dialog.first()))) > 20,
                             20000);
    xdo({u"windowfocus"_s, u"--sync"_s, dialog.first()});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(records));

    // So do the statistics.
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+t"_s});
    const QStringList statistics = session->WaitForWindows(u"学习统计"_s);
    QVERIFY(!statistics.isEmpty());
    xdo({u"windowfocus"_s, u"--sync"_s, statistics.first()});
    xdo({u"key"_s, u"Escape"_s});
    QVERIFY(session->WaitForNoWindow(u"学习统计"_s));
    xdo({u"windowfocus"_s, u"--sync"_s, window});
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell.Finish());
    QCOMPARE(keywell.Process().exitCode(), 0);
    QCOMPARE(StoredTestRecords(store, u"ChiTest").size(), 1);
    StatsStore stats(folder->Path(u"Users/ben/统计.db"_s));
    const QList<StatsRun> runs = stats.Runs({});
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].characters, 4);
    QCOMPARE(runs[0].seconds, qint32(stored.first().seconds));
    QCOMPARE(runs[0].speed, qint32(stored.first().speed));
}

QTEST_GUILESS_MAIN(TstTyping)
#include "tst_typing.moc"
