// What the learning statistics add to typing: Chinese lessons typed through
// TypingRun::TypeChar as in bench_typing, once bare and once with every
// outcome handed to the statistics recorder (the writes left out of the
// keystroke's time), and the write made at a page turn on its own. With
// --callgrind (under valgrind, as bench/run.sh does) only the typing with the
// recorder is collected and the keystrokes are printed.
#include "chinesetypist.h"
#include "common/clock.h"
#include "dict/ccodedict.h"
#include "runtimes.h"
#include "stats/statsrecorder.h"
#include "stats/statsstore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <valgrind/callgrind.h>

using namespace Qt::StringLiterals;

namespace {

class Typist
{
public:
    Typist(const CCodeDict& dict, const QString& database) : typist(dict), store(database)
    {
        recorder.context = [] {
            StatsContext c;
            c.lesson = u"Data\\中文测试\\bench.txt"_s;
            c.category = CatChiTest;
            return c;
        };
    }

    bool Load(const QString& text) { return typist.Load(text); }

    // Types to the end as bench_typing does; with `record` every outcome goes
    // to the recorder, and the writes it asks for are made by `write`.
    template <typename Write> quint64 TypeToEnd(bool record, Write write)
    {
        TypingRun& run = typist.Run();
        return typist.TypeToEnd([&](const RunOutcome& o) {
            if (record && recorder.Observe(run, o) != StatsRecorder::Wanted::Nothing) write();
            if (o.testOver) {
                const RunOutcome after = run.FinishTestOver(TestOverEnd);
                if (record) (void)recorder.Observe(run, after);
            }
        });
    }

    // Types until a page turns or the text ends; the write that asks for is
    // left to the caller.
    void TypeOnePage()
    {
        TypingRun& run = typist.Run();
        const CHARDATA* cells = run.Cells();
        bool wanted = false;
        while (!wanted && run.Caret() < run.TextLength()) {
            const RunOutcome o = run.TypeChar(cells[run.Caret()].target);
            wanted = recorder.Observe(run, o) != StatsRecorder::Wanted::Nothing;
            if (o.testOver) (void)recorder.Observe(run, run.FinishTestOver(TestOverEnd));
            if (run.Caret() % 2 == 0) (void)recorder.Observe(run, run.OnSecondTick());
        }
    }

    StatsRecorder& Recorder() { return recorder; }
    const TypingRun& Run() { return typist.Run(); }

private:
    ChineseTypist typist;
    StatsStore store;
    StatsRecorder recorder{store, Clock::System()};
};

} // namespace

int main(int argc, char** argv)
{
    CCodeDict dict;
    if (!dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"))) {
        std::fprintf(stderr, "winwb86U.dat missing: build the program folder first\n");
        return 1;
    }
    const QStringList lessons = ChineseTestLessons();
    if (lessons.isEmpty()) {
        std::fprintf(stderr, "no Chinese test lessons in the program folder\n");
        return 1;
    }
    QTemporaryDir dir;
    Typist typist(dict, dir.filePath(u"统计.db"_s));

    if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) {
        quint64 keystrokes = 0;
        for (const QString& lesson : lessons) {
            if (!typist.Load(lesson)) continue;
            CALLGRIND_TOGGLE_COLLECT;
            keystrokes += typist.TypeToEnd(true, [&] {
                CALLGRIND_TOGGLE_COLLECT;
                typist.Recorder().Flush();
                CALLGRIND_TOGGLE_COLLECT;
            });
            CALLGRIND_TOGGLE_COLLECT;
        }
        std::printf("keystrokes: %llu\n", static_cast<unsigned long long>(keystrokes));
        return 0;
    }

    // The keystrokes of one round over the lessons.
    quint64 roundKeystrokes = 0;
    for (const QString& lesson : lessons)
        if (typist.Load(lesson)) roundKeystrokes += typist.TypeToEnd(false, [] {});

    const auto typing = [&](bool record) {
        return [&, record](benchmark::State& state) {
            // The writes asked for are made after each lesson, untimed: they
            // are PageWrite's, and made in between they would also time the
            // caches they clear.
            for (auto _ : state) {
                for (const QString& lesson : lessons) {
                    state.PauseTiming();
                    typist.Recorder().Flush();
                    typist.Load(lesson);
                    state.ResumeTiming();
                    typist.TypeToEnd(record, [] {});
                }
            }
        };
    };
    benchmark::RegisterBenchmark("TypeChar", typing(false));
    benchmark::RegisterBenchmark("TypeChar+statistics", typing(true));
    // One page typed (not timed), then the write its turn asks for.
    quint64 written = 0, pageCells = 0;
    qsizetype lessonAt = 0;
    benchmark::RegisterBenchmark("PageWrite", [&](benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            const TypingRun& run = typist.Run();
            if (!run.HasLesson() || run.Caret() >= run.TextLength() || !run.IsRunning())
                typist.Load(lessons[lessonAt++ % lessons.size()]);
            const qsizetype from = run.Caret();
            typist.TypeOnePage();
            pageCells += quint64(run.Caret() - from);
            ++written;
            state.ResumeTiming();
            typist.Recorder().Flush();
        }
    });
    RunTimes times(RunTimes::CpuTime);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    const double bare = times.times["TypeChar"], counted = times.times["TypeChar+statistics"];
    if (bare > 0 && counted > 0 && roundKeystrokes > 0) {
        std::printf("\nper keystroke: %.1f ns bare, %.1f ns counted: +%.1f ns (%.2fx)\n",
                    bare / double(roundKeystrokes), counted / double(roundKeystrokes),
                    (counted - bare) / double(roundKeystrokes), counted / bare);
    }
    if (times.times.count("PageWrite") && written > 0)
        std::printf("per page turn: one write of %.0f characters' counts in %.3f ms\n",
                    double(pageCells) / double(written), times.times["PageWrite"] / 1e6);
    return 0;
}
