/*
 * Runs a throwaway PostgreSQL server through its own command-line tools. The constructor picks the
 * binaries and a port, Start makes the cluster once and then launches it, and Stop ends it while
 * keeping the data, so a test can stop and start the same server again. The tools go through run,
 * which leaves the reason for a failure in error.
 */
#include "privatepostgres.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QVersionNumber>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The newest server Debian's postgresql package installed.
QString serverBin()
{
    QDir root(u"/usr/lib/postgresql"_s);
    QString best;
    QVersionNumber bestVersion;
    // Compared as version numbers, not text: 16 beats 9.6, though "9.6" sorts after "16". Folders
    // without pg_ctl are passed over, and with none left the result is empty, which Start reports.
    for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber n = QVersionNumber::fromString(v);
        if (QFile::exists(root.filePath(v + u"/bin/pg_ctl"_s)) && n > bestVersion) {
            bestVersion = n;
            best = root.filePath(v + u"/bin/"_s);
        }
    }
    return best;
}

// A port nothing listens on now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    // The port stays 0 in the bind, so the kernel picks a free one and getsockname reads it back.
    // A result of 0 means failure, and Start refuses it.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

} // namespace

// The port is chosen once per object, so connections and password lines made before a Stop still
// fit after the next Start.
PrivatePostgres::PrivatePostgres() : bin(serverBin()), port(freePort())
{
    // The server refuses to run as root: the folder goes to nobody.
    if (::geteuid() == 0)
        if (const passwd* pw = ::getpwnam("nobody"))
            if (::chown(QFile::encodeName(dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0)
                error = u"chown failed"_s;
    passwords = dir.path() + u"/pgpass"_s;
}

PrivatePostgres::~PrivatePostgres()
{
    // Has to happen here: the temporary folder is removed with the members, after this body, and
    // the server must be gone by then.
    if (running) Stop();
}

// The first item names a tool in the server's bin folder, the rest are its arguments. As root,
// pg_ctl stop becomes runuser -u nobody -- followed by the full path of pg_ctl and stop.
bool PrivatePostgres::run(const QStringList& command, int timeoutMs)
{
    QProcess p;
    QStringList args = command;
    QString program = bin + args.takeFirst();
    if (::geteuid() == 0) {
        args.prepend(program);
        args = QStringList{u"-u"_s, u"nobody"_s, u"--"_s} + args;
        program = u"runuser"_s;
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The user nobody may have no access to the folder the test was started from.
    p.setWorkingDirectory(dir.path());
    p.start(program, args);
    // A program that could not be started also ends up here, since waitForFinished returns false
    // for it.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        QFile log(dir.path() + u"/server.log"_s);
        log.open(QIODevice::ReadOnly);
        error = program + u' ' + args.join(u' ') + u":\n"_s + QString::fromLocal8Bit(p.readAll()) +
                QString::fromLocal8Bit(log.readAll());
        p.kill();
        p.waitForFinished();
        return false;
    }
    return true;
}

bool PrivatePostgres::Start()
{
    if (bin.isEmpty()) {
        error = u"no PostgreSQL server under /usr/lib/postgresql (package postgresql)"_s;
        return false;
    }
    if (!dir.isValid() || port == 0) {
        error = u"no temporary folder or free port"_s;
        return false;
    }
    const QString data = dir.path() + u"/data"_s;
    // initdb refuses a folder that already holds files, so a later Start must skip it and reuse
    // the cluster.
    if (!made) {
        if (!run({u"initdb"_s, u"-D"_s, data, u"-U"_s, Admin(), u"-E"_s, u"UTF8"_s, u"--locale=C"_s,
                  u"--auth-local=trust"_s, u"--auth-host=scram-sha-256"_s, u"--no-sync"_s},
                 60000))
            return false;
        made = true;
    }
    // No fsync: the machine does not crash under a test. Commits still
    // reach the kernel before they are acknowledged, so a server stopped at
    // once (Stop) keeps every run it said it had.
    const QString options =
        u"-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off"_s
            .arg(port)
            .arg(dir.path());
    // The 40 seconds here outlast pg_ctl's own limit of 30, so on a slow start pg_ctl gives up
    // first and its message reaches error.
    if (!run({u"pg_ctl"_s, u"-D"_s, data, u"-l"_s, dir.path() + u"/server.log"_s, u"-w"_s, u"-t"_s,
              u"30"_s, u"-o"_s, options, u"start"_s},
             40000))
        return false;
    // Set before the database is prepared, so that the destructor stops the server even if the
    // steps below fail.
    running = true;
    QSqlDatabase db = AdminConnection(u"private-postgres-setup"_s);
    // The school database may not exist yet; initdb always makes postgres.
    db.setDatabaseName(u"postgres"_s);
    bool ok = db.open();
    if (ok) {
        QSqlQuery q(db);
        // PostgreSQL has no CREATE DATABASE IF NOT EXISTS, so the catalogue is asked first. After
        // a restart the row is found and nothing is created.
        if (q.exec(u"SELECT 1 FROM pg_database WHERE datname = 'school'"_s) && !q.next())
            ok = q.exec(u"CREATE DATABASE school"_s);
        if (!ok) error = q.lastError().text();
    } else {
        error = db.lastError().text();
    }
    db.close();
    // Qt wants no handle left when a connection is removed: the query went with its block, and
    // this drops the last one.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"private-postgres-setup"_s);
    return ok;
}

bool PrivatePostgres::Stop()
{
    if (!running) return true;
    // Cleared before the attempt, so the destructor does not try again after a failed stop.
    running = false;
    // Immediate mode skips the closing checkpoint; the next Start recovers from the write-ahead
    // log.
    return run({u"pg_ctl"_s, u"-D"_s, dir.path() + u"/data"_s, u"-m"_s, u"immediate"_s, u"-w"_s,
                u"stop"_s},
               30000);
}

QSqlDatabase PrivatePostgres::AdminConnection(const QString& name) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, name);
    // libpq takes a host that begins with a slash as a socket folder; the port then selects the
    // socket file in it.
    db.setHostName(dir.path());
    db.setPort(port);
    db.setDatabaseName(Database());
    db.setUserName(Admin());
    return db;
}

ClassServer PrivatePostgres::Server(const QString& user, const QString& className) const
{
    ClassServer s;
    // Written just as in the password file, because libpq compares the host as text: localhost
    // would not match.
    s.host = u"127.0.0.1"_s;
    s.port = port;
    s.database = Database();
    s.user = user;
    s.className = className;
    return s;
}

bool PrivatePostgres::WritePassword(const QString& role, const QString& password)
{
    QFile f(passwords);
    // Appends, so the roles' lines gather in one file.
    if (!f.open(QIODevice::Append)) return false;
    // libpq ignores a password file that group or others can read.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write(u"127.0.0.1:%1:%2:%3:%4\n"_s.arg(port).arg(Database(), role, password).toUtf8());
    f.close();
    // Set in the test's own process, so connections opened here see it, and so do programs started
    // later that inherit its environment.
    qputenv("PGPASSFILE", QFile::encodeName(passwords));
    return true;
}
