// Typing real Chinese lessons through TypingRun::TypeChar, with the focus
// lookup of every keystroke and an occasional wrong character taken back,
// painting left out. Run alone it times the typing; with --callgrind (under
// valgrind, as bench/run.sh does) only the typing is collected and the
// keystrokes are printed, so that instructions per keystroke can be taken
// from callgrind's totals.
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"

#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <valgrind/callgrind.h>

using namespace Qt::StringLiterals;

namespace {

const QSize ViewSize(700, 450);
constexpr int Rounds = 3; // each lesson typed this many times

// The Chinese test lessons, or a long text of dictionary words when the
// lesson library is not there.
QStringList chineseLessons(const CCodeDict& dict)
{
    QStringList lessons;
    QDirIterator it(QStringLiteral(KEYWELL_APP_DIR "Data/中文测试"), {u"*.txt"_s}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString text, encoding;
        if (ReadLessonText(f, quint32(f.size()), false, text, encoding) &&
            TextLanguageOf(text) == TextLanguage::Chinese)
            lessons << text;
    }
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

class Typist
{
public:
    explicit Typist(const CCodeDict& dict)
    {
        layoutMetrics.SetHeights(19, 19);
        run.Layout().SetMetrics(&layoutMetrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.SetDictionary(&dict);
        RunOptions options;
        options.testModeRandomPage = false; // start on the first page, type to the end
        run.SetOptions(options);
        run.ApplyViewMode(PageLayout::TwoBoxes, ViewSize, KbNone);
    }

    bool Load(const QString& text)
    {
        if (!run.LoadText(text)) return false;
        run.PlaceAfterLoad(false, 0, 0);
        return true;
    }

    // Types the loaded lesson to its end: every 23rd Chinese character is
    // first mistyped and taken back. One second passes every two keystrokes.
    quint64 TypeToEnd()
    {
        quint64 keystrokes = 0;
        const qsizetype length = run.TextLength();
        const CHARDATA* cells = run.Cells();
        for (qsizetype done = 0; done < length; ++done) {
            const char16_t target = cells[run.Caret()].target;
            if (done % 23 == 22 && IsChineseChar(target)) {
                play(run.TypeChar(u'x'));
                (void)run.TypeBackspace();
                keystrokes += 2;
            }
            play(run.TypeChar(target));
            ++keystrokes;
            if (keystrokes % 2 == 0) play(run.OnSecondTick());
        }
        return keystrokes;
    }

private:
    // The finished dialog answers "end" at once.
    void play(const RunOutcome& outcome)
    {
        if (outcome.testOver) (void)run.FinishTestOver(TestOverEnd);
    }

    FixedCharMetrics layoutMetrics{10, 19, 19};
    RunQueries queries;
    TypingRun run{&queries};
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
