#include "classroom/cclasswindow.h"
#include "classroom/classschema.h"
#include "classroom/classserver.h"
#include "common/messagebox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << message << u'\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"班级数据库的管理命令。连接参数未给出时用 libpq 的默认值（PGHOST、PGPORT、"
        u"PGDATABASE、PGUSER），密码由 libpq 从 ~/.pgpass、PGPASSFILE 或 PGPASSWORD 取得。\n\n"
        u"  （不带命令）                     老师的窗口：全班的学习情况\n"
        u"  setup                          建立或升级班级数据库的表、角色和权限\n"
        u"  add-class <班级> <老师角色>     建立班级，老师能看它的学员的练习\n"
        u"  add-learner <班级> <学员角色>   把学员加入班级（角色不存在时建立）"_s);
    parser.addHelpOption();
    const QCommandLineOption host(u"host"_s, u"服务器"_s, u"host"_s);
    const QCommandLineOption port(u"port"_s, u"端口"_s, u"port"_s);
    const QCommandLineOption database(u"dbname"_s, u"数据库"_s, u"name"_s);
    const QCommandLineOption user(u"user"_s, u"管理员角色"_s, u"role"_s);
    const QCommandLineOption passwordStdin(u"password-stdin"_s,
                                           u"新角色的密码从标准输入的第一行读取"_s);
    parser.addOptions({host, port, database, user, passwordStdin});
    parser.addPositionalArgument(u"command"_s, u"setup, add-class 或 add-learner"_s);
    const bool parsed = parser.parse(arguments);
    const QString command = parser.positionalArguments().value(0);
    // Only the teacher's window needs a screen (the help goes to the terminal).
    const bool help = parsed && parser.isSet(u"help"_s);
    std::unique_ptr<QCoreApplication> app = command.isEmpty() && !help
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"keywell-class"_s);
    if (!parsed) return fail(parser.errorText());
    if (help) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    const bool adding = command == u"add-class"_s || command == u"add-learner"_s;
    if (!command.isEmpty() && !(command == u"setup"_s && args.size() == 1) &&
        !(adding && args.size() == 3))
        return fail(parser.helpText());

    ClassServer server;
    server.host = parser.value(host);
    server.port = parser.isSet(port) ? parser.value(port).toInt() : 0;
    server.database = parser.value(database);
    server.user = parser.value(user);
    QSqlDatabase db = ClassConnection(server, u"keywell-class-admin"_s);
    if (!db.isValid()) return fail(u"找不到 PostgreSQL 的数据库驱动（libqt6sql6-psql）。"_s);
    if (!db.open()) {
        const QString why = u"无法连接班级服务器。\n"_s + db.lastError().text().trimmed();
        if (command.isEmpty()) MessageBox::Warning(nullptr, why);
        return fail(why);
    }
    if (command.isEmpty()) {
        CClassWindow window(db, QDate::currentDate());
        window.show();
        return QCoreApplication::exec();
    }

    QString error;
    if (command == u"setup"_s) {
        const int before = ClassSchema::VersionOf(db, &error);
        if (before < 0 || !ClassSchema::Apply(db, &error)) return fail(error.trimmed());
        QTextStream(stdout) << (before == ClassSchema::Version
                                    ? u"班级数据库已是第 %1 版，没有改动。\n"_s
                                    : u"班级数据库已建立为第 %1 版。\n"_s)
                                   .arg(ClassSchema::Version);
        return 0;
    }
    QString password;
    if (parser.isSet(passwordStdin)) password = QTextStream(stdin).readLine();
    const bool ok = command == u"add-class"_s
                        ? ClassSchema::AddClass(db, args[1], args[2], password, &error)
                        : ClassSchema::AddLearner(db, args[1], args[2], password, &error);
    if (!ok) return fail(error.trimmed());
    return 0;
}
