#pragma once

#include "classroom/classserver.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own: a cluster made with initdb in a
// temporary folder, listening on a free port of 127.0.0.1 and on a socket in
// that folder, run with pg_ctl as an unprivileged user when the test runs as
// root, and stopped when the object goes. The administrator signs in over
// the socket without a password; every other role over TCP with its own.
class PrivatePostgres final
{
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    // Makes the cluster on the first call, then starts the server and waits
    // until it takes connections. False with Error() (the server's log).
    bool Start();
    // Stops at once, as a crash or a pulled plug would.
    bool Stop();
    QString Error() const { return error; }

    int Port() const { return port; }
    static QString Database() { return QStringLiteral("school"); }
    static QString Admin() { return QStringLiteral("keywell_admin"); }
    // The administrator's connection over the socket, not yet open.
    QSqlDatabase AdminConnection(const QString& name) const;
    // What a learner's settings would hold for this server.
    ClassServer Server(const QString& user, const QString& className) const;
    // A libpq password file with the role's password for this server;
    // its path goes into PGPASSFILE.
    bool WritePassword(const QString& role, const QString& password);
    QString Folder() const { return dir.path(); }

private:
    bool run(const QStringList& command, int timeoutMs);

    QTemporaryDir dir;
    QString bin;
    int port = 0;
    bool made = false;
    bool running = false;
    QString error;
    QString passwords;
};
