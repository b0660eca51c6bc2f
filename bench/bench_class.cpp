// A class on a shared PostgreSQL at a school year's size: 50 learners, 3
// runs on each of the year's weekdays (about 32,000 runs, 30 characters
// each), on a private server started as the class tests start it. Measured:
// - a learner's year (645 runs) sent through its queue, per run;
// - what the teacher's window reads when it opens (each learner's totals,
//   the class's days and the characters it misses, over 30 days) and over
//   all time, as the teacher's role (row-level security in the way);
// against the same reads of one learner's year in its own SQLite statistics.
#include "classroom/classfigures.h"
#include "classroom/classoutbox.h"
#include "classroom/classschema.h"
#include "classroom/classupload.h"
#include "runtimes.h"
#include "stats/statsstore.h"
#include "support/privatepostgres.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Both ends count. From this Monday to Tuesday 30 June 2026 there are 303 days, 217 of them
// weekdays, so three runs a day give a learner 651 runs.
const QDate FirstDay(2025, 9, 1);
const QDate LastDay(2026, 6, 30);
constexpr int Learners = 50;
constexpr int RunsADay = 3;
constexpr int CharsARun = 30;

// server and local point to objects that live in main. main fills all three of these before the
// benchmarks run, and the benchmark functions rely on that.
PrivatePostgres* server = nullptr;
QSqlDatabase teacher;
StatsStore* local = nullptr;

// One learner's year as its statistics hold it.
QList<StatsBatch> aYear()
{
    QList<StatsBatch> runs;
    for (QDate d = FirstDay; d <= LastDay; d = d.addDays(1)) {
        // Qt numbers Monday 1 to Sunday 7, so this drops the weekend, as isodow < 6 does in
        // fillClass.
        if (d.dayOfWeek() > 5) continue;
        for (int r = 0; r < RunsADay; ++r) {
            StatsBatch b;
            b.run.start = QDateTime(d, QTime(9 + r, 0));
            b.run.end = b.run.start.addSecs(300);
            b.run.lesson = u"Data\\中文测试\\a.txt"_s;
            b.run.characters = 300;
            b.run.errors = 10;
            b.run.seconds = 300;
            b.run.speed = 58;
            b.run.accuracy = 96.7;
            b.run.finished = true;
            // The step of 37 keeps the characters of one run apart: c * 37 is at most 1110, below
            // the modulo of 3000, so chars gets exactly 30 keys. On 1 September 2025, day 244 of
            // its year, c = 1 gives 0x4E00 + 281, or U+4F19. The second figure is 1 for every
            // fifth character, six in a run.
            for (int c = 1; c <= CharsARun; ++c)
                b.chars[char16_t(0x4E00 + (d.dayOfYear() + c * 37) % 3000)] =
                    StatsCount{10, c % 5 == 0, 10, 4000, 10, 25, 0};
            runs.append(b);
        }
    }
    return runs;
}

// Prints the database's message itself, since callers pass on only true or false and main's error
// text is not filled by these statements.
bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql)) return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// The other learners' runs, made by the server itself.
bool fillClass(QSqlDatabase& admin)
{
    // The && chain keeps the order: run_chars is made from the rows just put into runs, and a
    // failed statement stops the rest. 49 learners with 651 runs each make 31,899 runs and, at 30
    // characters a run, 956,970 rows in run_chars. ANALYZE comes last so that the planner's
    // statistics describe the filled tables.
    return exec(admin, u"INSERT INTO keywell.learners SELECT 'l' || l, '三年二班' "
                       u"FROM generate_series(1, %1) l"_s.arg(Learners - 1)) &&
           exec(admin,
                u"INSERT INTO keywell.runs (key, learner, class, day, started, ended, lesson, "
                u"category, view_mode, code_type, characters, errors, backspaces, seconds, "
                u"speed, accuracy, paused_ms, finished, completed) "
                u"SELECT gen_random_uuid(), 'l' || l, '三年二班', d::date, "
                u"d + r * interval '1 hour', d + r * interval '1 hour' + interval '5 min', "
                u"'x', 8, 2, 0, 300, 10 + l % 7, 2, 300, 58, 96.7, 0, true, true "
                u"FROM generate_series(1, %1) l, generate_series('%2'::date, '%3'::date, "
                u"interval '1 day') d, generate_series(1, %4) r "
                u"WHERE extract(isodow FROM d) < 6"_s.arg(Learners - 1)
                    .arg(FirstDay.toString(Qt::ISODate), LastDay.toString(Qt::ISODate))
                    .arg(RunsADay)) &&
           exec(admin, u"INSERT INTO keywell.run_chars SELECT r.key, r.learner, r.day, "
                       u"19968 + ((r.day - '%1'::date) + c * 37) % 3000, 10, (c % 5 = 0)::int, "
                       u"10, 4000, 10, 25, 0 FROM keywell.runs r, generate_series(1, %2) c"_s
                           .arg(FirstDay.toString(Qt::ISODate))
                           .arg(CharsARun)) &&
           exec(admin, u"ANALYZE"_s);
}

// Each iteration gets an empty queue in its own folder and a new learner, all prepared off the
// clock. The end of the iteration is timed, and with it the removal of that folder.
void BM_SendAYear(benchmark::State& state)
{
    const QList<StatsBatch> year = aYear();
    int learner = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ClassOutbox box(dir.filePath(u"q.db"_s), u"me"_s);
        QList<StatsBatch> numbered = year;
        // aYear leaves the ids unset; here they become 1 to 651 before the queue takes the runs.
        for (qsizetype i = 0; i < numbered.size(); ++i)
            numbered[i].run.id = i + 1;
        box.Add(numbered, u"三年二班"_s);
        const QString role = u"sender%1"_s.arg(++learner);
        QSqlDatabase admin = QSqlDatabase::database(u"admin"_s);
        QString error;
        ClassSchema::AddLearner(admin, u"三年二班"_s, role, u"pw"_s, &error);
        server->WritePassword(role, u"pw"_s);
        // The clock restarts before ClassUpload is built, so whatever it costs to set up the
        // upload is in the figure.
        state.ResumeTiming();
        ClassUpload upload(box, server->Server(role, u"三年二班"_s), u"upload"_s);
        const ClassSendResult r = upload.SendReady();
        // A partial send would look fast, so anything short of the whole year voids the benchmark
        // and shows the upload's detail.
        if (r.sent != year.size()) state.SkipWithError(qPrintable(r.detail));
    }
    state.counters["runs"] = double(year.size());
}

// One iteration is all three reads on the same connection. The error is looked at after the loop,
// outside the timing.
void teacherReads(benchmark::State& state, QDate from)
{
    QString error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClassFigures::Learners(teacher, from, &error));
        benchmark::DoNotOptimize(ClassFigures::Days(teacher, {}, from, &error));
        benchmark::DoNotOptimize(ClassFigures::Chars(teacher, {}, from, &error));
    }
    if (!error.isEmpty()) state.SkipWithError(qPrintable(error));
}

void localReads(benchmark::State& state, QDate from)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(local->Days(from));
        benchmark::DoNotOptimize(local->Chars(from));
    }
}

void BM_TeacherOpen(benchmark::State& state)
{
    // 29 days back because both ends count: 1 to 30 June 2026, with 22 weekdays or 66 runs a
    // learner. Counting from LastDay, not from today, keeps the amount of data the same whenever
    // this runs.
    teacherReads(state, LastDay.addDays(-29));
}
void BM_TeacherAllTime(benchmark::State& state)
{
    teacherReads(state, {});
}
void BM_LearnerSqlite30Days(benchmark::State& state)
{
    localReads(state, LastDay.addDays(-29));
}
void BM_LearnerSqliteAllTime(benchmark::State& state)
{
    localReads(state, {});
}

} // namespace

// The fixed count becomes part of the reported name, which main looks up as
// BM_SendAYear/iterations:2, so the two must change together. Registered first, it runs by default
// before the teacher's reads, and its senders have joined the class by then.
BENCHMARK(BM_SendAYear)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TeacherOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TeacherAllTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnerSqlite30Days)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LearnerSqliteAllTime)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrivatePostgres pg;
    if (!pg.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(pg.Error()));
        return 1;
    }
    server = &pg;
    // Registered under the name by which BM_SendAYear fetches the connection again.
    QSqlDatabase admin = pg.AdminConnection(u"admin"_s);
    QString error;
    if (!admin.open() || !ClassSchema::Apply(admin, &error) ||
        !ClassSchema::AddClass(admin, u"三年二班"_s, u"wang"_s, u"w"_s, &error) ||
        !pg.WritePassword(u"wang"_s, u"w"_s) || !fillClass(admin)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    teacher = QSqlDatabase::addDatabase(u"QPSQL"_s, u"teacher"_s);
    const ClassServer where = pg.Server(u"wang"_s, {});
    teacher.setHostName(where.host);
    teacher.setPort(where.port);
    teacher.setDatabaseName(where.database);
    teacher.setUserName(u"wang"_s);
    if (!teacher.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(teacher.lastError().text()));
        return 1;
    }
    // Declared before the store, so that the store is destroyed first and the folder with its
    // database file after it.
    QTemporaryDir dir;
    StatsStore store(dir.filePath(u"统计.db"_s));
    QList<StatsBatch> year = aYear();
    if (!store.Write(year)) return 1;
    local = &store;

    // --explain: the server's plans for the teacher's reads, instead.
    if (argc > 1 && qstrcmp(argv[1], "--explain") == 0) {
        const QString from = LastDay.addDays(-29).toString(Qt::ISODate);
        for (const QString& sql :
             {u"SELECT learner, max(day), count(*) FROM keywell.runs runs WHERE runs.day >= "
              u"'%1' GROUP BY learner"_s.arg(from),
              u"SELECT c.ch, sum(c.typed) FROM keywell.run_chars c WHERE c.day >= '%1' "
              u"GROUP BY c.ch"_s.arg(from)}) {
            // EXPLAIN ANALYZE really runs the statement, so its times are measured and not just
            // estimated. The plan comes back as one line of text per row.
            QSqlQuery q(teacher);
            q.exec(u"EXPLAIN ANALYZE "_s + sql);
            while (q.next())
                std::printf("%s\n", qPrintable(q.value(0).toString()));
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RunTimes times(RunTimes::RealTime);
    benchmark::RunSpecifiedBenchmarks(&times);
    const double send = times.times["BM_SendAYear/iterations:2"];
    // One iteration sends a whole year, so its time is divided by the year's runs: 1302 ms would
    // print as 2.00 ms per run.
    std::printf("\nsending a learner's year: %.2f ms per run\n", send / double(year.size()));
    std::printf("teacher window's reads at open (50 learners, 30 days): %.1f ms against "
                "%.2f ms for one learner's own SQLite (%.0fx)\n",
                times.times["BM_TeacherOpen"], times.times["BM_LearnerSqlite30Days"],
                times.times["BM_TeacherOpen"] / times.times["BM_LearnerSqlite30Days"]);
    std::printf("all time: %.1f ms against %.2f ms (%.0fx)\n", times.times["BM_TeacherAllTime"],
                times.times["BM_LearnerSqliteAllTime"],
                times.times["BM_TeacherAllTime"] / times.times["BM_LearnerSqliteAllTime"]);
    benchmark::Shutdown();
    return 0;
}
