/*
 * Checks the class window against a real PostgreSQL server started just for this test.
 * initTestCase() applies the schema, creates a class with a teacher and two learners, and sends
 * the learners' runs through the same outbox and upload classes that the program code provides.
 * classThenLearner() then connects as the teacher, reads the tables and the chart, widens the
 * range by keyboard and opens one learner by double click. The expected figures all follow from
 * the runs sent in initTestCase(), so changing a run means working them out again.
 */
#include "classroom/cclasswindow.h"
#include "classroom/classoutbox.h"
#include "classroom/classschema.h"
#include "classroom/classupload.h"
#include "support/privatepostgres.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QSqlError>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a finished run that contains a single character. The typed count includes the misses: 120
// typed with 20 missed means 100 right.
StatsBatch runOf(QDate day, char16_t ch, qint64 typed, qint64 missed, qint32 seconds)
{
    StatsBatch b;
    b.run.id = 1;
    b.run.start = QDateTime(day, QTime(9, 0));
    b.run.end = b.run.start.addSecs(seconds);
    b.run.characters = typed;
    b.run.errors = missed;
    b.run.seconds = seconds;
    b.run.finished = true;
    b.chars[ch] = StatsCount{typed, missed, typed, typed * 400, 0, 0, 0};
    return b;
}

} // namespace

class TestCClassWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<PrivatePostgres> server;
    // A fixed day keeps the range limits and the expected dates the same whenever the test runs.
    const QDate today{2026, 3, 10};

    bool send(const QString& learner, const QList<StatsBatch>& runs)
    {
        // Each call starts with an empty queue in its own folder. The folder is declared before
        // the outbox, so it is removed only after the outbox is gone.
        QTemporaryDir dir;
        ClassOutbox box(dir.filePath(u"q.db"_s), u"me"_s);
        for (const StatsBatch& b : runs)
            if (!box.Add({b}, u"三年二班"_s)) {
                qWarning() << box.Error();
                return false;
            }
        ClassUpload upload(box, server->Server(learner, u"三年二班"_s), u"upload"_s);
        const ClassSendResult r = upload.SendReady();
        if (r.problem != ClassProblem::None || r.sent != runs.size())
            qWarning() << r.detail << r.sent;
        // Success means that every run went out; a reported problem by itself only prints a
        // warning.
        return r.sent == runs.size();
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<PrivatePostgres>();
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        QSqlDatabase admin = server->AdminConnection(u"admin"_s);
        QVERIFY(admin.open());
        QString error;
        QVERIFY2(ClassSchema::Apply(admin, &error), qPrintable(error));
        // The class must exist before learners can join it, and both learners before their runs
        // are sent below.
        QVERIFY(ClassSchema::AddClass(admin, u"三年二班"_s, u"wang"_s, u"w"_s, &error));
        for (const QString& learner : {u"alice"_s, u"bob"_s}) {
            QVERIFY(ClassSchema::AddLearner(admin, u"三年二班"_s, learner, learner, &error));
            QVERIFY(server->WritePassword(learner, learner));
        }
        QVERIFY(server->WritePassword(u"wang"_s, u"w"_s));
        // alice: 60 right of 60 in 2 minutes on one day, and a slip on the
        // next; bob: 100 of 120 in 5 minutes, long ago.
        QVERIFY(send(u"alice"_s, {runOf(today.addDays(-2), u'中', 60, 0, 120),
                                  runOf(today.addDays(-1), u'文', 10, 5, 60)}));
        QVERIFY(send(u"bob"_s, {runOf(today.addDays(-100), u'文', 120, 20, 300)}));
    }

    // The class at a glance, then a learner's own view by a double click.
    void classThenLearner()
    {
        QSqlDatabase wang = QSqlDatabase::addDatabase(u"QPSQL"_s, u"wang"_s);
        const ClassServer where = server->Server(u"wang"_s, {});
        wang.setHostName(where.host);
        wang.setPort(where.port);
        wang.setDatabaseName(where.database);
        wang.setUserName(u"wang"_s);
        QVERIFY2(wang.open(), qPrintable(wang.lastError().text()));

        QElapsedTimer opening;
        // Times building, showing and exposing the window; the database connection is already open
        // and does not count.
        opening.start();
        CClassWindow window(wang, today);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(opening.elapsed() < 1000, qPrintable(QString::number(opening.elapsed())));
        QVERIFY2(window.Problem().isEmpty(), qPrintable(window.Problem()));
        // 29 days back plus today itself makes 30 days.
        QCOMPARE(window.From(), today.addDays(-29));

        // The last 30 days: alice alone, 65 right of 70 in 3 minutes.
        QTableWidget* learners = window.Learners();
        // bob's only run is 100 days old and falls outside the range.
        QCOMPARE(learners->rowCount(), 1);
        QCOMPARE(learners->item(0, 0)->text(), u"alice"_s);
        QCOMPARE(learners->item(0, 1)->text(), u"3.0"_s);
        // 120 + 60 seconds are 3 minutes, and 65 right / 3 gives 21.7 a minute. The next column is
        // 65 / 70, or 92.9 percent.
        QCOMPARE(learners->item(0, 2)->text(), u"21.7"_s);
        QCOMPARE(learners->item(0, 3)->text(), u"92.9"_s);
        QCOMPARE(learners->item(0, 4)->text(), u"2"_s);
        QCOMPARE(learners->item(0, 5)->text(), today.addDays(-1).toString(Qt::ISODate));
        auto* speed = static_cast<QLineSeries*>(window.Chart()->chart()->series()[0]);
        QCOMPARE(speed->count(), 2);
        // The first day alone: 60 right in 2 minutes.
        QCOMPARE(speed->at(0).y(), 30.0);
        // 中 was typed without a miss, so 文 leads with alice's 5.
        QCOMPARE(window.Missed()->item(0, 0)->text(), u"文"_s);
        QCOMPARE(window.Missed()->item(0, 2)->text(), u"5"_s);

        // All time, chosen in the range box: bob too, with his misses.
        auto* range = window.findChild<QComboBox*>();
        range->setFocus();
        QTest::keyClick(range, Qt::Key_Down);
        QCOMPARE(range->currentIndex(), int(CClassWindow::AllTime));
        // An invalid date stands for no lower limit.
        QVERIFY(!window.From().isValid());
        QCOMPARE(learners->rowCount(), 2);
        QCOMPARE(learners->item(1, 0)->text(), u"bob"_s);
        QCOMPARE(window.Missed()->item(0, 0)->text(), u"文"_s);
        // Both learners added up: 10 + 120 typed and 5 + 20 missed.
        QCOMPARE(window.Missed()->item(0, 1)->text(), u"130"_s);
        QCOMPARE(window.Missed()->item(0, 2)->text(), u"25"_s);

        // The rectangle is in viewport coordinates, so the clicks have to go to the viewport and
        // not to the table. It is taken after the range change, when bob has a row.
        const QRect bobRow = learners->visualItemRect(learners->item(1, 0));
        QTest::mouseClick(learners->viewport(), Qt::LeftButton, {}, bobRow.center());
        QTest::mouseDClick(learners->viewport(), Qt::LeftButton, {}, bobRow.center());
        // Null until the learner's view has been opened, hence the polling.
        QTRY_VERIFY(window.LearnerView());
        QCOMPARE(window.LearnerView()->windowTitle(), u"学员：bob"_s);
        QVERIFY(window.LearnerView()->Problem().isEmpty());
        QCOMPARE(window.LearnerView()->Missed()->rowCount(), 1);
        QCOMPARE(window.LearnerView()->Missed()->item(0, 2)->text(), u"20"_s);
        auto* bobSpeed =
            static_cast<QLineSeries*>(window.LearnerView()->Chart()->chart()->series()[0]);
        QCOMPARE(bobSpeed->count(), 1);
        // 100 right in 5 minutes, his single run.
        QCOMPARE(bobSpeed->at(0).y(), 20.0);
    }
};

QTEST_MAIN(TestCClassWindow)
#include "tst_cclasswindow.moc"
