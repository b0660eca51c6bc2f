// Weak-spot practice over five years of history: 20 runs a day of some 300
// characters, half of them English tests and half Wubi 86 (characters of
// the 3,000 the basic practice teaches), written through the statistics
// store. Making the English and the Wubi lesson, as the program makes them
// (the statistics read, the lesson written through the checked writer, the
// targets kept), against reading the whole history once: every character's
// counts day by day and every run. ReadLastMonth is what the two lessons
// read of it together.
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drills.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "runtimes.h"
#include "stats/statsstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int Years = 5;
constexpr int RunsPerDay = 20;
constexpr int CharsPerRun = 300;
const QDate Today(2026, 12, 18);

QString shipped(const QString& relative)
{
    QFile file(QStringLiteral(KEYWELL_APP_DIR) + relative);
    QString text, encoding;
    if (!file.open(QIODevice::ReadOnly) ||
        !ReadLessonText(file, quint32(file.size()), false, text, encoding))
        return {};
    return text;
}

// Five years of runs; each day's counts go with its first run (the store
// adds a day's counts up, so the file is the same as with one write per run).
bool writeHistory(StatsStore& store, const QString& chinese)
{
    std::mt19937 rng(1);
    const QString letters = u"etaoinshrdlcumwfgypbvkjxqz"_s;
    // A letter's share of ordinary English, roughly: e most, z least.
    const auto letter = [&] {
        const double u = double(rng()) / 4294967296.0;
        return letters[qsizetype(u * u * double(letters.size()))];
    };
    for (QDate day = Today.addYears(-Years); day <= Today; day = day.addDays(1)) {
        QList<StatsBatch> batches(RunsPerDay);
        for (int r = 0; r < RunsPerDay; ++r) {
            StatsRun& run = batches[r].run;
            const bool english = r % 2 == 0;
            run.start = QDateTime(day, QTime(8, 0).addSecs(r * 600));
            run.end = run.start.addSecs(150);
            run.category = english ? CatEngTest : CatChiTest;
            run.lesson = english ? u"Data\\英文测试\\x.txt"_s : u"Data\\中文测试\\x.txt"_s;
            run.codeType = CodeType::Wubi86;
            run.characters = CharsPerRun;
            run.errors = 6;
            run.seconds = 120;
            run.speed = 147;
            run.accuracy = 98;
            run.finished = true;
            StatsBatch& counts = batches[0];
            for (int i = 0; i < CharsPerRun; ++i) {
                const QChar c =
                    english ? letter() : chinese[qsizetype(rng() % quint32(chinese.size()))];
                StatsCount& n = counts.chars[c.unicode()];
                const bool weak = c == u'k' || c == u'v' || c == u'能';
                ++n.typed;
                n.missed += rng() % 100 < (weak ? 30u : 2u);
                ++n.timed;
                n.totalMs += english ? 200 + rng() % 100 : 600 + rng() % 300;
            }
        }
        if (!store.Write(batches)) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    CCodeDict dict;
    if (!dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"))) {
        std::fprintf(stderr, "winwb86U.dat missing: build the program folder first\n");
        return 1;
    }
    const QString folder = u"Data/五笔打字/五笔基础86版/基础练习/"_s;
    QString chinese = shipped(folder + u"09.（1500常用字）.txt"_s) +
                      shipped(folder + u"10.（次1500常用字）.txt"_s);
    chinese.remove(QRegularExpression(u"\\s"_s));
    if (chinese.size() < 2000) {
        std::fprintf(stderr, "no basic practice lessons in the program folder\n");
        return 1;
    }
    // The learner's folder is a scratch one; the data is the build's.
    QTemporaryDir dir;
    if (!QFile::link(QStringLiteral(KEYWELL_APP_DIR) + u"Data"_s, dir.filePath(u"Data"_s)))
        return 1;
    SetProgramFolder(dir.path() + u'/');
    StatsStore store(dir.filePath(u"统计.db"_s));
    QElapsedTimer made;
    made.start();
    if (!writeHistory(store, chinese)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.Error()));
        return 1;
    }
    const qint64 rows = store.CharDays(QDate()).size();
    std::printf("history: %d runs, %lld character-days, written in %.1f s\n",
                int(store.Runs(QDate()).size()), static_cast<long long>(rows),
                double(made.elapsed()) / 1000);

    benchmark::RegisterBenchmark("ReadHistory", [&](benchmark::State& state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.CharDays(QDate()));
            benchmark::DoNotOptimize(store.Runs(QDate()));
        }
    });
    // What the two lessons read of it: the last 30 days.
    benchmark::RegisterBenchmark("ReadLastMonth", [&](benchmark::State& state) {
        const QDate from = Today.addDays(-29);
        for (auto _ : state) {
            benchmark::DoNotOptimize(store.Runs(from));
            benchmark::DoNotOptimize(store.Chars(from));
            benchmark::DoNotOptimize(store.CharDays(from, u'A', u'z'));
            benchmark::DoNotOptimize(store.CharDays(Today));
        }
    });
    const auto lesson = [&](int category) {
        return [&, category](benchmark::State& state) {
            for (auto _ : state) {
                const Drills::Written w = Drills::WriteWeakSpots(store, category, CodeType::Wubi86,
                                                                 &dict, Today, u"learner"_s);
                if (w.result != Drills::Written::Ok) {
                    state.SkipWithError(qPrintable(w.message));
                    break;
                }
            }
        };
    };
    benchmark::RegisterBenchmark("WeakSpotsEnglish", lesson(CatEngTest));
    benchmark::RegisterBenchmark("WeakSpotsWubi", lesson(CatChiTest));

    RunTimes times(RunTimes::RealTime);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    const double read = times.times["ReadHistory"];
    for (const char* name : {"WeakSpotsEnglish", "WeakSpotsWubi"}) {
        const double t = times.times[name];
        if (read > 0 && t > 0)
            std::printf("%s: %.1f ms, %.3fx of reading the history once (%.1f ms); target "
                        "under 100 ms\n",
                        name, t / 1e6, t / read, read / 1e6);
    }
    if (read > 0 && times.times["ReadLastMonth"] > 0)
        std::printf("their reads of the last 30 days: %.1f ms\n",
                    times.times["ReadLastMonth"] / 1e6);
    return 0;
}
