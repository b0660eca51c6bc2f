#include "classroom/classfigures.h"
#include "classroom/classschema.h"
#include "keywellprocess.h"
#include "settings/profilestore.h"
#include "signin.h"
#include "stats/statsstore.h"
#include "support/privatepostgres.h"
#include "support/xvfbsession.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

// Two learners, each with a program folder of their own, type tests in the
// real program while their class's server is up, down and back; the
// teacher's window then shows both, each run once.
class TstClassroom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        session = std::make_unique<XvfbSession>();
        QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool");
        server = std::make_unique<PrivatePostgres>();
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        admin = server->AdminConnection(u"admin"_s);
        QVERIFY(admin.open());
        QString error;
        QVERIFY2(ClassSchema::Apply(admin, &error), qPrintable(error));
        QVERIFY(ClassSchema::AddClass(admin, u"三年二班"_s, u"wang"_s, u"w"_s, &error));
        QVERIFY(server->WritePassword(u"wang"_s, u"w"_s));
        for (const QString& learner : {u"amy"_s, u"ben"_s}) {
            QVERIFY(
                ClassSchema::AddLearner(admin, u"三年二班"_s, learner, learner + u"-pw"_s, &error));
            QVERIFY(server->WritePassword(learner, learner + u"-pw"_s));
        }
    }

    void twoLearnersThroughAStoppedServer()
    {
        KeywellFolder amyFolder, benFolder;
        QVERIFY(prepare(amyFolder, u"amy"_s));
        QVERIFY(prepare(benFolder, u"ben"_s));

        {
            KeywellProcess amy(amyFolder, session->Environment());
            const QString window = signIn(amy, u"amy"_s);
            QVERIFY(!window.isEmpty());
            QVERIFY(typeATest(4));
            QTRY_COMPARE_WITH_TIMEOUT(runsOf(u"amy"_s), 1, 20000);
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            xdo({u"key"_s, u"ctrl+x"_s});
            QVERIFY(amy.Finish());
            QVERIFY2(amy.Messages().isEmpty(), amy.Messages().join('\n').constData());
        }
        {
            KeywellProcess ben(benFolder, session->Environment());
            const QString window = signIn(ben, u"ben"_s);
            QVERIFY(!window.isEmpty());
            // The server goes in the middle of the run.
            xdo({u"type"_s, u"--delay"_s, u"100"_s, u"ab"_s});
            QVERIFY(server->Stop());
            QVERIFY(typeATest(2, 2));
            // A second run while it is still down is not told again.
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            QVERIFY(typeATest(3));
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            xdo({u"key"_s, u"ctrl+x"_s});
            QVERIFY(ben.Finish());
            int told = 0;
            for (const QByteArray& m : ben.Messages())
                told += QString::fromUtf8(m).startsWith(u"班级服务器"_s);
            QVERIFY2(told == 1, ben.Messages().join('\n').constData());
        }
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        QCOMPARE(runsOf(u"ben"_s), 0);
        {
            // Ben's next start sends what waited.
            KeywellProcess ben(benFolder, session->Environment());
            const QString window = signIn(ben, u"ben"_s);
            QVERIFY(!window.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(runsOf(u"ben"_s), 2, 20000);
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            xdo({u"key"_s, u"ctrl+x"_s});
            QVERIFY(ben.Finish());
        }
        StatsStore benStats(benFolder.Path(u"Users/ben/统计.db"_s));
        QCOMPARE(benStats.Runs({}).size(), 2);
        benStats.Close();
        QCOMPARE(runsOf(u"ben"_s), 2);
        QCOMPARE(runsOf(u"amy"_s), 1);

        // The teacher's window opens, and the teacher's role reads both.
        QProcess teacher;
        teacher.setProcessChannelMode(QProcess::MergedChannels);
        teacher.setProcessEnvironment(session->Environment());
        teacher.start(QStringLiteral(KEYWELL_APP_DIR) + u"keywell-class"_s,
                      {u"--host"_s, u"127.0.0.1"_s, u"--port"_s, QString::number(server->Port()),
                       u"--dbname"_s, PrivatePostgres::Database(), u"--user"_s, u"wang"_s});
        QVERIFY2(!session->WaitForWindows(u"班级学习情况"_s).isEmpty(),
                 (QByteArray::number(teacher.state()) + ' ' +
                  QByteArray::number(teacher.exitCode()) + ' ' + teacher.readAll() +
                  teacher.errorString().toUtf8())
                     .constData());
        teacher.kill();
        teacher.waitForFinished();
        QSqlDatabase wang = QSqlDatabase::addDatabase(u"QPSQL"_s, u"wang"_s);
        wang.setHostName(u"127.0.0.1"_s);
        wang.setPort(server->Port());
        wang.setDatabaseName(PrivatePostgres::Database());
        wang.setUserName(u"wang"_s);
        QVERIFY2(wang.open(), qPrintable(wang.lastError().text()));
        QString error;
        const QList<ClassLearnerRow> rows = ClassFigures::Learners(wang, {}, &error);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].learner, u"amy"_s);
        QCOMPARE(rows[1].learner, u"ben"_s);
        // What each learner's own statistics say.
        for (int i = 0; i < 2; ++i) {
            StatsStore own(
                (i ? benFolder : amyFolder).Path(u"Users/%1/统计.db"_s.arg(rows[i].learner)));
            qint64 characters = 0;
            for (const StatsRun& run : own.Runs({}))
                characters += run.characters;
            QVERIFY(characters > 0);
            QCOMPARE(rows[i].total.characters, characters);
        }
    }

private:
    QString xdo(const QStringList& args) { return session->Xdotool(args); }

    // A program folder with the lesson, and the learner in the class.
    bool prepare(KeywellFolder& folder, const QString& learner)
    {
        const QString lesson = u"Data/中文测试/如何使用.txt"_s;
        if (!folder.IsValid() || !QDir(folder.Path()).mkpath(u"Data/中文测试"_s) ||
            !QDir(folder.Path()).mkpath(u"Users"_s) ||
            !QFile::copy(QString::fromUtf8(KEYWELL_APP_DIR) + lesson, folder.Path(lesson)))
            return false;
        ProfileStore store;
        store.SetFile(folder.Path(u"Users/%1.tcfg"_s.arg(learner)));
        store.WriteProfileString(u"Class", u"Host", u"127.0.0.1"_s);
        store.WriteProfileInt(u"Class", u"Port", server->Port());
        store.WriteProfileString(u"Class", u"Database", PrivatePostgres::Database());
        store.WriteProfileString(u"Class", u"User", learner);
        store.WriteProfileString(u"Class", u"ClassName", u"三年二班"_s);
        return store.Save();
    }

    QString signIn(KeywellProcess& keywell, const QString& name)
    {
        return SignInToGuide(*session, keywell, name);
    }

    // Types `count` characters of the lesson from `at` and ends the test
    // with F4, closing the dialog that says so.
    bool typeATest(int count, int at = 0)
    {
        // Letters, typed wrong in a Chinese test but typed all the same:
        // xdotool's Chinese (a spare key remapped for each character) now and
        // then reaches the program as nothing. F4 with no run under way ends
        // nothing: then one more is typed.
        const QString letters = u"abcdefghij"_s;
        QStringList over;
        for (int tries = 0; tries < 3 && over.isEmpty(); ++tries) {
            xdo({u"type"_s, u"--delay"_s, u"100"_s, letters.mid(at, tries ? 1 : count)});
            xdo({u"key"_s, u"F4"_s});
            over = session->WaitForWindows(u"测试结束"_s, 10000);
        }
        if (over.isEmpty()) return false;
        xdo({u"windowfocus"_s, u"--sync"_s, over.first()});
        xdo({u"key"_s, u"Return"_s});
        return session->WaitForNoWindow(u"测试结束"_s);
    }

    int runsOf(const QString& learner)
    {
        admin.close();
        if (!admin.open()) return -1;
        QSqlQuery q(admin);
        q.prepare(u"SELECT count(*) FROM keywell.runs WHERE learner = ?"_s);
        q.addBindValue(learner);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }

    std::unique_ptr<XvfbSession> session;
    std::unique_ptr<PrivatePostgres> server;
    QSqlDatabase admin;
};

QTEST_GUILESS_MAIN(TstClassroom)
#include "tst_classroom.moc"
