#include "classserver.h"

using namespace Qt::StringLiterals;

QString ClassServer::Shown() const
{
    return u"%1:%2/%3"_s.arg(host.isEmpty() ? u"localhost"_s : host).arg(port).arg(database);
}

QSqlDatabase ClassConnection(const ClassServer& server, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connection);
    db.setHostName(server.host);
    if (server.port > 0) db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    // A server that stops answering mid-query (a cable pulled) is given up
    // after about ten seconds instead of TCP's minutes.
    db.setConnectOptions(u"connect_timeout=%1;keepalives_idle=5;keepalives_interval=2;"
                         u"keepalives_count=2;tcp_user_timeout=10000;"
                         u"application_name=keywell"_s.arg(ClassConnectTimeoutS));
    return db;
}
