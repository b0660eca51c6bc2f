#include "classroom/classlink.h"
#include "classroom/classoutbox.h"
#include "classroom/classschema.h"
#include "classroom/classupload.h"
#include "support/manualclock.h"
#include "support/privatepostgres.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestClassServer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PrivatePostgres> server;
    QSqlDatabase admin;

    // A learner's own connection, opened.
    QSqlDatabase signIn(const QString& role, const QString& password, const QString& name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
        db.setHostName(u"127.0.0.1"_s);
        db.setPort(server->Port());
        db.setDatabaseName(PrivatePostgres::Database());
        db.setUserName(role);
        db.setPassword(password);
        if (!db.open()) qWarning() << db.lastError().text();
        return db;
    }

    int scalar(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next()) {
            qWarning() << sql << q.lastError().text();
            return -1;
        }
        return q.value(0).toInt();
    }

    QString runClassTool(const QStringList& args, const QByteArray& input = {}, int* code = nullptr)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(KEYWELL_CLASS),
                QStringList{u"--host"_s, server->Folder(), u"--port"_s,
                            QString::number(server->Port()), u"--dbname"_s,
                            PrivatePostgres::Database(), u"--user"_s, PrivatePostgres::Admin()} +
                    args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(30000);
        if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAll());
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<PrivatePostgres>();
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        admin = server->AdminConnection(u"admin"_s);
        QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
    }

    void cleanupTestCase()
    {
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
        out = runClassTool({u"setup"_s}, {}, &code);
        QVERIFY2(code == 0, qPrintable(out));
        QVERIFY2(out.contains(u"已是第 1 版"_s), qPrintable(out));
        QCOMPARE(ClassSchema::VersionOf(admin, nullptr), 1);

        out = runClassTool({u"add-class"_s, u"三年二班"_s, u"teacher_wang"_s,
                            u"--password-stdin"_s},
                           "wang-secret\n", &code);
        QVERIFY2(code == 0, qPrintable(out));
        for (const QString& learner : {u"alice"_s, u"bob"_s}) {
            out = runClassTool({u"add-learner"_s, u"三年二班"_s, learner, u"--password-stdin"_s},
                               learner.toUtf8() + "-secret\n", &code);
            QVERIFY2(code == 0, qPrintable(out));
        }
        // Another class, with its own teacher and a learner of its own.
        QString error;
        QVERIFY2(ClassSchema::AddClass(admin, u"四年一班"_s, u"teacher_li"_s, u"li-secret"_s,
                                       &error),
                 qPrintable(error));
        QVERIFY2(ClassSchema::AddLearner(admin, u"四年一班"_s, u"carol"_s, u"carol-secret"_s,
                                         &error),
                 qPrintable(error));
        QCOMPARE(scalar(admin, u"SELECT count(*) FROM keywell.learners"_s), 3);

        // A database that is newer than the program is left alone.
        QVERIFY(QSqlQuery(admin).exec(u"INSERT INTO keywell.schema_version VALUES (99)"_s));
        QVERIFY(!ClassSchema::Apply(admin, &error));
        QVERIFY(error.contains(u"99"_s));
        QVERIFY(QSqlQuery(admin).exec(u"DELETE FROM keywell.schema_version WHERE version = 99"_s));

        QSqlDatabase alice = signIn(u"alice"_s, u"alice-secret"_s, u"alice-setup"_s);
        QVERIFY(alice.isOpen());
        QCOMPARE(scalar(alice, u"SELECT count(*) FROM keywell.learners"_s), 1);
    }
};

QTEST_GUILESS_MAIN(TestClassServer)
#include "tst_classserver.moc"
