#pragma once

#include <QSqlDatabase>
#include <QString>

// Where a learner's class keeps its runs: a PostgreSQL database. No password
// is ever kept here; libpq finds it in ~/.pgpass (or the file PGPASSFILE
// names) or a service file, as a school's administrator sets up.
struct ClassServer
{
    QString host;    // empty: libpq's default (PGHOST, else the local socket)
    int port = 5432; // 0: libpq's default (PGPORT, else 5432)
    QString database;
    QString user; // empty: libpq's default (PGUSER, else the login name)
    QString className;

    // A class is joined when its server and its name are known.
    bool IsSet() const { return !database.isEmpty() && !className.isEmpty(); }
    // What a message names the server by: host:port/database.
    QString Shown() const;
    bool operator==(const ClassServer&) const = default;
};

// How long a connection may take before the server counts as unreachable;
// libpq's shortest.
inline constexpr int ClassConnectTimeoutS = 2;

// A QPSQL connection named `connection` to the server, not yet open. It gives
// up on a dead server within seconds, also in the middle of a query.
QSqlDatabase ClassConnection(const ClassServer& server, const QString& connection);
