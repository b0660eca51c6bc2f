/*
 * Runs the classroom path against a private PostgreSQL server: typed runs enter a learner's local
 * queue, go up under that learner's own database role, and are read back as learner, teacher and
 * administrator. The test functions share one server and depend on their order, because
 * setupCommand makes the schema, roles and stored passwords that later ones need. Rows outlive the
 * function that added them, so later counts are taken relative to an earlier one. ClassLink sends
 * from a thread of its own and reports through callbacks, which the tests wait for; ClassUpload is
 * called directly where a send should finish before the next line.
 */
#include "classroom/classfigures.h"
#include "classroom/classlink.h"
#include "classroom/classoutbox.h"
#include "classroom/classschema.h"
#include "classroom/classupload.h"
#include "stats/statsstore.h"
#include "support/manualclock.h"
#include "support/privatepostgres.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Makes a run with counts for one character and one key. The single character matters later: it
// gives each uploaded run exactly one row in run_chars.
StatsBatch runOf(qint64 id, bool finished, char16_t ch, qint64 typed, qint64 missed)
{
    StatsBatch b;
    b.run.id = id;
    // QTime is invalid from minute 60 on, so the id wraps: run 61 starts at 9:01.
    b.run.start = QDateTime(QDate(2026, 3, 2), QTime(9, int(id % 60)));
    b.run.end = b.run.start.addSecs(90);
    b.run.lesson = u"Data\\中文\\a.txt"_s;
    b.run.characters = typed;
    b.run.errors = missed;
    b.run.seconds = 90;
    b.run.speed = 40;
    b.run.accuracy = 95.5;
    b.run.finished = finished;
    b.chars[ch] = StatsCount{typed, missed, typed, typed * 400, typed, typed * 2, 1};
    b.keys[StatsKeyId(0, u'a')] = StatsCount{typed, missed, typed, typed * 400, 0, 0, 0};
    return b;
}

// A learner's program: its queue in a folder of its own, and the link.
struct Learner
{
    // The folder and the clock are declared before the link, so they exist when the constructor
    // hands them over and are destroyed after it.
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<ClassLink> link;
    // The messages the link gave for the user; their number shows whether a lasting problem was
    // told only once.
    QStringList told;
    // Counts finished passes, failed ones included, so a test can wait for a failure as well as
    // for a success.
    int attempts = 0;

    // The callbacks capture this object's address, so a Learner has to stay where it was built.
    Learner(const ClassServer& server)
    {
        link = std::make_unique<ClassLink>(server, Queue(), clock);
        link->onProblem = [this](const QString& message) { told << message; };
        link->onSent = [this](const ClassSendResult&) { ++attempts; };
    }
    QString Queue() const { return dir.filePath(u"班级待发送.db"_s); }
    // The link's first pass, over a queue with nothing in it yet.
    bool Started()
    {
        if (!QTest::qWaitFor([this] { return attempts > 0; }, 20000)) return false;
        // Without this reset a later wait for attempts >= 1 would be met by the empty first pass,
        // before the queued run was tried.
        attempts = 0;
        return true;
    }
    int Queued()
    {
        // A second box on the same file, so the figure is what is stored on disk and not what the
        // link believes. An unusable file counts as -1 and cannot pass for an empty queue.
        ClassOutbox box(Queue(), u"reader"_s);
        return box.Count();
    }
};

} // namespace

class TestClassServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PrivatePostgres> server;
    // Stopping the server breaks this connection, and adminCount opens it again.
    // teacherFiguresMatchTheLearners uses it directly and relies on the function before it having
    // ended with adminCount.
    QSqlDatabase admin;

    // A learner's own connection, opened.
    QSqlDatabase signIn(const QString& role, const QString& password, const QString& name)
    {
        // Each caller passes a connection name of its own: adding a name a second time would
        // replace the earlier connection while a test may still be using it.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(u"127.0.0.1"_s);
        db.setPort(server->Port());
        db.setDatabaseName(PrivatePostgres::Database());
        db.setUserName(role);
        db.setPassword(password);
        // A failed sign-in only warns here; the caller gets a closed connection, on which scalar
        // gives -1.
        if (!db.open()) qWarning() << db.lastError().text();
        return db;
    }

    // Returns the first column of the first row, or -1 when the query fails or has no row, a value
    // no count can have. An SQL NULL, such as a sum over no rows, comes back as 0.
    int scalar(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return -1;
        }
        return q.value(0).toInt();
    }

    // The administrator's view, signed in afresh (the server may have been
    // restarted since).
    int adminCount(const QString& sql)
    {
        // The handle can still call itself open after the server has gone, so it is closed first
        // to force a new session.
        admin.close();
        if (!admin.open()) return -1;
        return scalar(admin, sql);
    }

    // Runs the administrator's tool and returns its standard output and error together, so a
    // failed check can print its message. A crash is reported as code -1.
    QString runClassTool(const QStringList& args, const QByteArray& input = {}, int* code = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A folder given as host makes the PostgreSQL client use the Unix socket in it; signIn
        // goes over TCP instead.
        p.start(QStringLiteral(KEYWELL_CLASS),
                QStringList{u"--host"_s, server->Folder(), u"--port"_s,
                            QString::number(server->Port()), u"--dbname"_s,
                            PrivatePostgres::Database(), u"--user"_s, PrivatePostgres::Admin()} +
                    args);
        p.write(input);
        // Ends the tool's standard input once the password is written, so that reading to the end
        // of it cannot wait forever.
        p.closeWriteChannel();
        p.waitForFinished(30000);
        if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<PrivatePostgres>();
        // When this fails, Qt Test skips the test functions, so none of them has to check for a
        // running server.
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        admin = server->AdminConnection(u"admin"_s);
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    }

    void cleanupTestCase()
    {
        // The session is ended before the server it belongs to is taken down.
        admin.close();
        server.reset();
    }

    // The administrator's command makes the schema once and leaves it be
    // after; the classes and learners it adds sign in with their password.
    void setupCommand()
    {
        int code = -1;
        QString out = runClassTool({u"setup"_s}, {}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(out.contains(u"已建立为第 1 版"_s), qPrintable(out));
        // Both calls exit with 0; only the message tells a schema just made from one that was
        // already there.
        out = runClassTool({u"setup"_s}, {}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(out.contains(u"已是第 1 版"_s), qPrintable(out));
        QCOMPARE(ClassSchema::VersionOf(admin, nullptr), 1);

        // The password is sent with a newline, but the sign-ins further on use it without one, so
        // the tool must not take the newline as part of it.
        out =
            runClassTool({u"add-class"_s, u"三年二班"_s, u"teacher_wang"_s, u"--password-stdin"_s},
                         "wang-secret\n", &code);
        QVERIFY2(code == 0, qPrintable(out));
        for (const QString& learner : {u"alice"_s, u"bob"_s}) {
            out = runClassTool({u"add-learner"_s, u"三年二班"_s, learner, u"--password-stdin"_s},
                               learner.toUtf8() + "-secret\n", &code);
            QVERIFY2(code == 0, qPrintable(out));
        }
        // Another class, with its own teacher and a learner of its own.
        QString error;
        QVERIFY2(
            ClassSchema::AddClass(admin, u"四年一班"_s, u"teacher_li"_s, u"li-secret"_s, &error),
            qPrintable(error));
        QVERIFY2(
            ClassSchema::AddLearner(admin, u"四年一班"_s, u"carol"_s, u"carol-secret"_s, &error),
            qPrintable(error));
        // Alice and bob came through the tool, carol through ClassSchema directly.
        QCOMPARE(scalar(admin, u"SELECT count(*) FROM keywell.learners"_s), 3);

        // A database that is newer than the program is left alone.
        QVERIFY(QSqlQuery(admin).exec(u"INSERT INTO keywell.schema_version VALUES (99)"_s));
        QVERIFY(!ClassSchema::Apply(admin, &error));
        QVERIFY(error.contains(u"99"_s));
        // Puts the shared database back at version 1 for the functions that follow.
        QVERIFY(QSqlQuery(admin).exec(u"DELETE FROM keywell.schema_version WHERE version = 99"_s));

        QSqlDatabase alice = signIn(u"alice"_s, u"alice-secret"_s, u"alice-setup"_s);
        QVERIFY(alice.isOpen());
        // The administrator counted three learners with the same query; alice's role is shown only
        // her own row.
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.learners"_s), 1);
        // Stores the passwords where the uploads find them: the server description passed to
        // ClassUpload and ClassLink is made from a user and a class alone.
        QVERIFY(server->WritePassword(u"alice"_s, u"alice-secret"_s));
        QVERIFY(server->WritePassword(u"bob"_s, u"bob-secret"_s));
    }

    // A learner's role adds and reads only its own rows and changes none; a
    // teacher reads the runs of its own class's learners.
    void rowsBelongToTheirLearner()
    {
        QString aliceKey, bobKey;
        for (const QString& learner : {u"alice"_s, u"bob"_s}) {
            QTemporaryDir dir;
            ClassOutbox box(dir.filePath(u"q.db"_s), u"me"_s);
            QVERIFY(box.Add({runOf(1, true, u'中', 10, 1)}, u"三年二班"_s));
            (learner == u"bob"_s ? bobKey : aliceKey) = box.Ready(1).value(0).key;
            // The key had to be read before this send, because a run the server has taken leaves
            // the queue.
            ClassUpload upload(box, server->Server(learner, u"三年二班"_s), u"upload"_s);
            const ClassSendResult r = upload.SendReady();
            QVERIFY2(r.problem == ClassProblem::None, qPrintable(r.detail));
            QCOMPARE(r.sent, 1);
            QCOMPARE(box.Count(), 0);
        }
        QSqlDatabase alice = signIn(u"alice"_s, u"alice-secret"_s, u"alice"_s);
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.runs"_s), 1);
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.run_chars"_s), 1);
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.run_keys"_s), 1);
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.runs WHERE learner = 'alice'"_s), 1);
        // The end of the hand-made inserts; learner and class go between the column list and this.
        // The lesson 'x' marks such a row for the clean-up at the end.
        const QString values =
            u"current_date, now(), now(), 'x', 0, 0, 0, 1, 0, 0, 1, 1, 100, 0, true, true)"_s;
        const QString columns =
            u"INSERT INTO keywell.runs (key, learner, class, day, started, ended, lesson, "
            u"category, "
            u"view_mode, code_type, characters, errors, backspaces, seconds, speed, accuracy, "
            u"paused_ms, finished, completed) VALUES (gen_random_uuid(), "_s;
        // Character 20000 differs from 中, which is 20013, so the row cannot collide with the one
        // uploaded for the same run and can be deleted by its number.
        const QString counts = u"INSERT INTO keywell.run_chars VALUES ('%1', '%2', '2026-03-02', "
                               u"20000, 1, 1, 1, 1, 1, 1, 1)"_s;
        const QString refused[] = {
            u"UPDATE keywell.runs SET speed = 0"_s,
            u"DELETE FROM keywell.runs"_s,
            u"DELETE FROM keywell.run_chars"_s,
            u"INSERT INTO keywell.learners VALUES ('alice', '四年一班')"_s,
            // In another learner's name, or in a class not hers.
            columns + u"'bob', '三年二班', "_s + values,
            columns + u"'alice', '四年一班', "_s + values,
            // Counts added to another learner's run.
            counts.arg(bobKey, u"alice"_s),
            counts.arg(bobKey, u"bob"_s),
        };
        // Each statement has to fail outright. An UPDATE or DELETE that merely matched no rows
        // would still count as executed, so hiding the rows from alice would not be enough to
        // pass.
        for (const QString& sql : refused) {
            QSqlQuery q(alice);
            QVERIFY2(!q.exec(sql), qPrintable(sql));
        }
        // The same two statements with her own name, class and run succeed, which shows that the
        // refusals above came from whose rows they were and not from faulty SQL.
        QVERIFY2(QSqlQuery(alice).exec(columns + u"'alice', '三年二班', "_s + values),
                 "her own run in her class");
        QVERIFY2(QSqlQuery(alice).exec(counts.arg(aliceKey, u"alice"_s)), "counts of her own run");
        // Asked as administrator, since alice could not see damage to bob's row. His speed is
        // still the 40 that runOf gave it.
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.runs WHERE learner = 'bob'"_s), 1);
        QCOMPARE(adminCount(u"SELECT sum(speed) FROM keywell.runs WHERE learner = 'bob'"_s), 40);

        QSqlDatabase wang = signIn(u"teacher_wang"_s, u"wang-secret"_s, u"wang"_s);
        QCOMPARE(scalar(wang, u"SELECT count(DISTINCT learner) FROM keywell.runs"_s), 2);
        // Two rows from the uploads and the one alice has just added by hand.
        QCOMPARE(scalar(wang, u"SELECT count(*) FROM keywell.run_chars"_s), 3);
        QVERIFY(!QSqlQuery(wang).exec(u"DELETE FROM keywell.runs"_s));
        // This teacher's class has only carol, who has sent nothing, so the runs of the other
        // class must not show.
        QSqlDatabase li = signIn(u"teacher_li"_s, u"li-secret"_s, u"li"_s);
        QCOMPARE(scalar(li, u"SELECT count(*) FROM keywell.runs"_s), 0);
        // Removes the hand-made rows, which would upset the one run_chars row per run that
        // runsArriveOnce checks for.
        QVERIFY(QSqlQuery(admin).exec(u"DELETE FROM keywell.runs WHERE lesson = 'x'"_s));
        QVERIFY(QSqlQuery(admin).exec(u"DELETE FROM keywell.run_chars WHERE ch = 20000"_s));
    }

    // A run reaches the server once: also when the server stopped while it
    // was typed and came back later, and when the answer to a send was lost
    // so that the queue sends it again. The problem is told once.
    void runsArriveOnce()
    {
        // Earlier functions left runs on the server, so the checks below count from here.
        const int before = adminCount(u"SELECT count(*) FROM keywell.runs"_s);
        Learner bob(server->Server(u"bob"_s, u"三年二班"_s));
        QVERIFY(bob.Started());
        // A page turn writes the run under way; then the server goes.
        bob.link->Queue({runOf(11, false, u'中', 10, 1)});
        // Run 11 is not finished and so still waits in the queue; the first real send therefore
        // meets a stopped server.
        QVERIFY(server->Stop());
        // Completes run 11 under the same id, so the queue adds these counts to those of its first
        // part, and brings in run 12.
        bob.link->Queue({runOf(11, true, u'中', 5, 0), runOf(12, true, u'文', 3, 1)});
        QTRY_VERIFY_WITH_TIMEOUT(bob.attempts >= 1, 20000);
        QCOMPARE(bob.link->LastProblem(), ClassProblem::Unreachable);
        bob.link->Queue({runOf(13, true, u'字', 1, 0)});
        QTRY_VERIFY_WITH_TIMEOUT(bob.attempts >= 2, 20000);
        // Two passes have failed for the same reason, yet there is one message.
        QCOMPARE(bob.told.size(), 1);
        QVERIFY2(bob.told[0].contains(u"连不上"_s), qPrintable(bob.told[0]));
        // Runs 11, 12 and 13; the two writes of run 11 make one entry.
        QCOMPARE(bob.Queued(), 3);

        // Back: the retry sends them all.
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        // The wait between retries goes by the link's clock, so moving that clock makes the retry
        // due without the test sitting through it.
        bob.clock.Advance(ClassLink::RetryMs);
        QTRY_COMPARE_WITH_TIMEOUT(bob.link->Sent(), 3, 20000);
        QCOMPARE(bob.Queued(), 0);
        // The query after this one finds run 11 by characters = 5: the run's own fields come from
        // its last write, while its character counts add up, 10 + 5 = 15.
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.runs"_s), before + 3);
        // The run written in two parts has both parts' counts.
        QCOMPARE(adminCount(u"SELECT sum(c.typed) FROM keywell.run_chars c JOIN keywell.runs r "
                            u"ON r.key = c.run WHERE r.characters = 5"_s),
                 15);

        // A queue whose runs the server took but that did not learn it.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"q.db"_s), copy = dir.filePath(u"copy.db"_s);
        {
            // The inner block closes the box before its file is copied. The copy then holds the
            // same run under the same key.
            ClassOutbox box(path, u"me"_s);
            QVERIFY(box.Add({runOf(21, true, u'中', 2, 0)}, u"三年二班"_s));
        }
        QVERIFY(QFile::copy(path, copy));
        // Both sends report one run sent, though the second finds its key on the server already.
        // Counting that as sent is what lets the run leave the queue.
        for (const QString& queue : {path, copy}) {
            ClassOutbox box(queue, u"me"_s);
            ClassUpload upload(box, server->Server(u"bob"_s, u"三年二班"_s), u"upload"_s);
            const ClassSendResult r = upload.SendReady();
            QVERIFY2(r.problem == ClassProblem::None, qPrintable(r.detail));
            QCOMPARE(r.sent, 1);
        }
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.runs"_s), before + 4);
        // Holds only if the repeated send added no second set of counts either.
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.run_chars"_s),
                 adminCount(u"SELECT count(*) FROM keywell.runs"_s));
    }

    // A server restarted between two runs (a night's maintenance) is signed
    // in to again at once: the run goes without waiting for a retry, and
    // nothing is told.
    void restartedServerIsSignedInAgain()
    {
        const int before = adminCount(u"SELECT count(*) FROM keywell.runs"_s);
        Learner bob(server->Server(u"bob"_s, u"三年二班"_s));
        QVERIFY(bob.Started());
        bob.link->Queue({runOf(61, true, u'中', 2, 0)});
        // The wait makes sure the link has signed in and used its connection before the restart
        // cuts it.
        QTRY_COMPARE_WITH_TIMEOUT(bob.link->Sent(), 1, 20000);
        QVERIFY(server->Stop());
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        bob.link->Queue({runOf(62, true, u'中', 2, 0)});
        // The clock is never advanced here, so a retry cannot come to the rescue: the second pass
        // itself must notice the dead connection and sign in again.
        QTRY_COMPARE_WITH_TIMEOUT(bob.attempts, 2, 20000);
        QCOMPARE(bob.link->Sent(), 2);
        QVERIFY2(bob.told.isEmpty(), qPrintable(bob.told.join(u'\n')));
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.runs"_s), before + 2);
    }

    // What the teacher reads of a learner is what the learner's own
    // statistics say, day by day and character by character.
    void teacherFiguresMatchTheLearners()
    {
        QString error;
        // A learner with no earlier runs, so the totals below can be exact numbers.
        QVERIFY2(ClassSchema::AddLearner(admin, u"三年二班"_s, u"erin"_s, u"erin-secret"_s, &error),
                 qPrintable(error));
        QVERIFY(server->WritePassword(u"erin"_s, u"erin-secret"_s));
        QTemporaryDir dir;
        StatsStore store(dir.filePath(u"统计.db"_s));
        ClassOutbox box(dir.filePath(u"q.db"_s), u"me"_s);
        // Id 0 means not numbered yet, and the queue keeps each such run apart, so these are four
        // runs and not one.
        QList<StatsBatch> batches = {runOf(0, true, u'中', 10, 2), runOf(0, true, u'文', 7, 0),
                                     runOf(0, true, u'中', 4, 1), runOf(0, true, u'a', 3, 3)};
        // The runs now start on 2, 3, 5 and 5 March: one day has two runs to be added together,
        // and 4 March has none.
        batches[1].run.start = batches[1].run.start.addDays(1);
        batches[2].run.start = batches[2].run.start.addDays(3);
        batches[3].run.start = batches[3].run.start.addDays(3);
        // A run without any time, to see that both sides treat it alike in the timed figures.
        batches[3].run.seconds = 0;
        batches[3].chars[u'a'].coded = 0; // typed without an input method: no keys either
        batches[3].chars[u'a'].codeKeys = 0;
        // The same batches go into the local statistics and into the queue, so a difference below
        // can only arise on the way through the server or in the reading.
        QVERIFY(store.Write(batches));
        QVERIFY(box.Add(batches, u"三年二班"_s));
        ClassUpload upload(box, server->Server(u"erin"_s, u"三年二班"_s), u"upload"_s);
        QCOMPARE(upload.SendReady().sent, 4);

        QSqlDatabase wang = signIn(u"teacher_wang"_s, u"wang-secret"_s, u"wang-figures"_s);
        // Asked once without a start date and once from 3 March. That day has a run, so both sides
        // must agree on whether the bound itself is included.
        for (const QDate from : {QDate(), batches[1].run.start.date()}) {
            const QList<StatsPeriod> local = store.Days(from);
            const QList<StatsPeriod> shared = ClassFigures::Days(wang, u"erin"_s, from, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            // Checked before the loop, which indexes both lists by the length of the local one.
            QCOMPARE(shared.size(), local.size());
            for (qsizetype i = 0; i < local.size(); ++i) {
                QCOMPARE(shared[i].first, local[i].first);
                QCOMPARE(shared[i].runs, local[i].runs);
                QCOMPARE(shared[i].characters, local[i].characters);
                QCOMPARE(shared[i].right, local[i].right);
                QCOMPARE(shared[i].timedRight, local[i].timedRight);
                QCOMPARE(shared[i].seconds, local[i].seconds);
                QCOMPARE(shared[i].coded, local[i].coded);
                QCOMPARE(shared[i].codeKeys, local[i].codeKeys);
            }
            const QList<StatsCharRow> localChars = store.Chars(from);
            const QList<StatsCharRow> sharedChars =
                ClassFigures::Chars(wang, u"erin"_s, from, &error);
            // Rows are compared by position, so both sides must also sort the characters alike.
            QCOMPARE(sharedChars.size(), localChars.size());
            for (qsizetype i = 0; i < localChars.size(); ++i) {
                QCOMPARE(sharedChars[i].ch, localChars[i].ch);
                QCOMPARE(sharedChars[i].count, localChars[i].count);
            }
        }
        const QList<ClassLearnerRow> learners = ClassFigures::Learners(wang, {}, &error);
        QStringList names;
        for (const ClassLearnerRow& r : learners)
            names << r.learner;
        // Only this teacher's class; carol is in another.
        QCOMPARE(names, (QStringList{u"alice"_s, u"bob"_s, u"erin"_s}));
        // Index 2 is erin, by the order just checked. Her characters are 10 + 7 + 4 + 3 = 24.
        QCOMPARE(learners[2].total.runs, 4);
        QCOMPARE(learners[2].total.characters, 24);
        // Whatever its name suggests, in this total first is the day of the latest runs, 5 March,
        // and not the earliest day, 2 March.
        QCOMPARE(learners[2].total.first, batches[3].run.start.date());
        // A learner reads only its own, whatever it asks for.
        QSqlDatabase erin = signIn(u"erin"_s, u"erin-secret"_s, u"erin-figures"_s);
        QCOMPARE(ClassFigures::Learners(erin, {}, &error).size(), 1);
        QCOMPARE(ClassFigures::Days(erin, u"bob"_s, {}, &error).size(), 0);
    }

    // A refused password or a host with no server is told once, and the
    // runs stay queued.
    void problemsToldOnce_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("noServer");
        QTest::addColumn<QString>("message");
        // Carol has a role, but the test stores a password for her that is not hers. Dave has
        // neither a role nor a stored password, and must lead to the same message.
        QTest::newRow("wrong password") << u"carol"_s << false << u"用户名或密码"_s;
        QTest::newRow("no password") << u"dave"_s << false << u"用户名或密码"_s;
        QTest::newRow("unreachable") << u"bob"_s << true << u"连不上"_s;
    }

    void problemsToldOnce()
    {
        QFETCH(QString, user);
        QFETCH(bool, noServer);
        QFETCH(QString, message);
        if (user == u"carol"_s) QVERIFY(server->WritePassword(user, u"wrong"_s));
        ClassServer where = server->Server(user, u"四年一班"_s);
        if (noServer) {
            // Finds a port with no listener: the address is zeroed, so bind gets port 0 and the
            // system picks a free one, which getsockname then reads. Once the socket is closed,
            // connecting there is refused.
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t len = sizeof a;
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
            QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0);
            ::close(fd); // nothing listens there now
            where.port = ntohs(a.sin_port);
        }
        const int before = adminCount(u"SELECT count(*) FROM keywell.runs"_s);
        Learner learner(where);
        QVERIFY(learner.Started());
        learner.link->Queue({runOf(31, true, u'中', 2, 0)});
        QTRY_VERIFY_WITH_TIMEOUT(learner.attempts >= 1, 20000);
        learner.link->Queue({runOf(32, true, u'中', 2, 0)});
        QTRY_VERIFY_WITH_TIMEOUT(learner.attempts >= 2, 20000);
        // The first two passes were set off by queued runs; this one comes from the retry, which
        // must not repeat the message either.
        learner.clock.Advance(ClassLink::RetryMs);
        QTRY_VERIFY_WITH_TIMEOUT(learner.attempts >= 3, 20000);
        QCOMPARE(learner.told.size(), 1);
        QVERIFY2(learner.told[0].contains(message), qPrintable(learner.told[0]));
        // Nothing was sent and nothing lost: both runs are still queued, and the server has no new
        // row.
        QCOMPARE(learner.link->Sent(), 0);
        QCOMPARE(learner.Queued(), 2);
        QCOMPARE(adminCount(u"SELECT count(*) FROM keywell.runs"_s), before);
    }

    // A server that takes the connection and never answers holds up
    // nothing but the sender's thread, and that only for the connect timeout.
    void deadServerNeverBlocks()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
        // Nothing ever calls accept. The system still completes the connection from the backlog,
        // so the client gets through and then waits for a reply that does not come.
        QVERIFY(::listen(fd, 8) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0);
        ClassServer where = server->Server(u"bob"_s, u"三年二班"_s);
        where.port = ntohs(a.sin_port);
        {
            // The inner block destroys the Learner while the silent socket is still open, so
            // taking down the link is tried against a dead server too.
            Learner bob(where);
            QVERIFY(bob.Started());
            QElapsedTimer queued;
            queued.start();
            for (int i = 0; i < 5; ++i)
                bob.link->Queue({runOf(41 + i, true, u'中', 2, 0)});
            // Times only the five Queue calls. If Queue did the connecting itself, the first call
            // would be held until the connect timeout ran out.
            QVERIFY2(queued.elapsed() < 1000, qPrintable(QString::number(queued.elapsed())));
            QTRY_VERIFY_WITH_TIMEOUT(bob.attempts >= 1, 20000);
            QCOMPARE(bob.link->LastProblem(), ClassProblem::Unreachable);
            // Runs 41 to 45 are on disk although no pass has got through.
            QCOMPARE(bob.Queued(), 5);
        }
        ::close(fd);
    }
};

// Needs no display, but still provides the application object and with it the event handling that
// the timed waits run on.
QTEST_GUILESS_MAIN(TestClassServer)
#include "tst_classserver.moc"
