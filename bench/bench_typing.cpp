// Typing real Chinese lessons through TypingRun::TypeChar, with the focus
// lookup of every keystroke and an occasional wrong character taken back,
// painting left out. Run alone it times the typing; with --callgrind (under
// valgrind, as bench/run.sh does) only the typing is collected and the
// keystrokes are printed, so that instructions per keystroke can be taken
// from callgrind's totals.
#include "chinesetypist.h"
#include "dict/ccodedict.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <valgrind/callgrind.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rounds = 3; // each lesson typed this many times

// The Chinese test lessons, or a long text of dictionary words when the
// lesson library is not there.
QStringList chineseLessons(const CCodeDict& dict)
{
    const QStringList lessons = ChineseTestLessons();
    if (!lessons.isEmpty()) return lessons;
    QString text;
    const DT* e = dict.Entries();
    for (quint32 i = 0; i < dict.EntryCount() && text.size() < 20000; i += 97) {
        text += e[i].Key();
        if (i % 7 == 0) text += u"，"_s;
        if (i % 61 == 0) text += u"。\r\n"_s;
    }
    return {text};
}

// Types a lesson to its end; the finished dialog answers "end" at once.
class Typist
{
public:
    explicit Typist(const CCodeDict& dict) : typist(dict) {}

    bool Load(const QString& text) { return typist.Load(text); }

    quint64 TypeToEnd()
    {
        return typist.TypeToEnd([this](const RunOutcome& outcome) {
            if (outcome.testOver) (void)typist.Run().FinishTestOver(TestOverEnd);
        });
    }

private:
    ChineseTypist typist;
};

} // namespace

int main(int argc, char** argv)
{
    CCodeDict dict;
    if (!dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"))) {
        std::fprintf(stderr, "winwb86U.dat missing: build the program folder first\n");
        return 1;
    }
    const QStringList lessons = chineseLessons(dict);
    Typist typist(dict);

    if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) {
        quint64 keystrokes = 0;
        for (int round = 0; round < Rounds; ++round) {
            for (const QString& lesson : lessons) {
                if (!typist.Load(lesson)) continue;
                CALLGRIND_TOGGLE_COLLECT;
                keystrokes += typist.TypeToEnd();
                CALLGRIND_TOGGLE_COLLECT;
            }
        }
        std::printf("keystrokes: %llu\n", static_cast<unsigned long long>(keystrokes));
        return 0;
    }

    benchmark::RegisterBenchmark("TypeChar", [&](benchmark::State& state) {
        quint64 keystrokes = 0;
        for (auto _ : state) {
            for (const QString& lesson : lessons) {
                state.PauseTiming();
                typist.Load(lesson);
                state.ResumeTiming();
                keystrokes += typist.TypeToEnd();
            }
        }
        state.SetItemsProcessed(qint64(keystrokes));
        state.counters["ns/keystroke"] = benchmark::Counter(
            double(keystrokes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
