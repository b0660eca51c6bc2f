// Pagination of a 10 MB lesson against Qt's own line breaking of the same
// text at the same width (QTextLayout), and against the floor: one bare pass
// summing the cached widths of the cells, and that pass writing a place into
// every cell as Paginate must (the cells are far larger than the caches, so
// the writes alone cost about as much as the reads). Prints the ratios of
// this run (CPU time, so that other work on the machine disturbs them less).
#include "common/fonts.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonchars.h"
#include "lessons/lessontext.h"
#include "runtimes.h"
#include "typing/fontcharmetrics.h"
#include "typing/pagelayout.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype TextUnits = 10 * 1024 * 1024 / 2; // 10 MB as UTF-16
const QSize ViewSize(700, 450);

// The shipped lessons, one after the other, repeated up to 10 MB; invented
// mixed text when the lesson library is not there.
QString tenMegabytes()
{
    QString all;
    QDirIterator it(QStringLiteral(KEYWELL_APP_DIR "Data"), {u"*.txt"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString text, encoding;
        if (ReadLessonText(f, quint32(f.size()), false, text, encoding)) all += text + u"\r\n"_s;
    }
    if (all.size() < 1000)
        all = u"今天的天气很好，我们一起去公园散步。The quick brown fox jumps over the lazy dog, "
              "again and again.\r\n"_qs;
    QString text;
    text.reserve(TextUnits);
    while (text.size() < TextUnits)
        text += all;
    text.truncate(TextUnits);
    return text;
}

struct Fixture
{
    QFont font;
    std::unique_ptr<FontCharMetrics> metrics;
    PageLayout layout;
    std::vector<CHARDATA> cells;
    QStringList paragraphs;
    int width = 0;

    Fixture()
    {
        RegisterFontSubstitutions();
        font = QFont(u"宋体"_s);
        font.setPixelSize(19); // 14 points at 96 dpi
        metrics = std::make_unique<FontCharMetrics>(font, font);
        layout.SetMetrics(metrics.get());
        layout.MakeFonts(PageLayout::BothFonts);
        layout.ApplyViewMode(PageLayout::TwoBoxes, ViewSize, false);
        width = layout.TextRect().Width();

        const QString text = tenMegabytes();
        cells.resize(size_t(LessonChars(text)) + 1);
        LessonChars(text, cells.data());
        layout.MeasureBlank(TextLanguageOf(text));
        // Qt lays out paragraph by paragraph, as a text document would.
        QString flat;
        flat.reserve(qsizetype(cells.size()));
        for (size_t i = 0; i + 1 < cells.size(); ++i)
            flat += QChar(cells[i].target);
        paragraphs = flat.split(u'\r');
        // Measure every character once, as the first layout of a lesson does.
        layout.Paginate(cells.data(), qsizetype(cells.size()) - 1, CatChiTest);
    }
    qsizetype count() const { return qsizetype(cells.size()) - 1; }
};

Fixture* fixture = nullptr;

void paginate(benchmark::State& state)
{
    for (auto _ : state) {
        if (!fixture->layout.Paginate(fixture->cells.data(), fixture->count(), CatChiTest))
            state.SkipWithError("out of memory");
        benchmark::DoNotOptimize(fixture->layout.PageStarts().data());
    }
    state.counters["pages"] = fixture->layout.PageCount();
    state.SetItemsProcessed(state.iterations() * fixture->count());
}

void barePass(benchmark::State& state)
{
    PageLayout& layout = fixture->layout;
    const CHARDATA* cells = fixture->cells.data();
    const qsizetype n = fixture->count();
    for (auto _ : state) {
        qint64 sum = 0;
        for (qsizetype i = 0; i < n; ++i)
            sum += layout.CharWidth(cells[i].target);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The bare pass that also writes a place into every cell, as any layout of
// the whole lesson must: the floor once the cells do not fit the caches.
void barePlacingPass(benchmark::State& state)
{
    PageLayout& layout = fixture->layout;
    CHARDATA* cells = fixture->cells.data();
    const qsizetype n = fixture->count();
    for (auto _ : state) {
        qint64 sum = 0;
        for (qsizetype i = 0; i < n; ++i) {
            cells[i].x = quint16(sum);
            cells[i].y = quint16(i);
            sum += layout.CharWidth(cells[i].target);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void textLayout(benchmark::State& state)
{
    qint64 lines = 0;
    for (auto _ : state) {
        lines = 0;
        for (const QString& paragraph : fixture->paragraphs) {
            QTextLayout tl(paragraph, fixture->font);
            tl.beginLayout();
            for (;;) {
                QTextLine line = tl.createLine();
                if (!line.isValid()) break;
                line.setLineWidth(fixture->width);
                ++lines;
            }
            tl.endLayout();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
    state.SetItemsProcessed(state.iterations() * fixture->count());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Fixture f;
    fixture = &f;
    std::printf("lesson: %lld cells, line width %d px, %d pages of %d lines\n",
                static_cast<long long>(f.count()), f.width, f.layout.PageCount(),
                f.layout.LinesPerPage());

    benchmark::RegisterBenchmark("Paginate", paginate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BareWidthPass", barePass)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BarePlacingPass", barePlacingPass)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QTextLayout", textLayout)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RunTimes reporter(RunTimes::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double ours = reporter.times["Paginate"];
    const double bare = reporter.times["BareWidthPass"];
    const double placing = reporter.times["BarePlacingPass"];
    const double qt = reporter.times["QTextLayout"];
    if (ours > 0 && bare > 0 && placing > 0 && qt > 0) {
        std::printf("\nQTextLayout / Paginate:   %.1fx faster (target: at least 20x)\n", qt / ours);
        std::printf("Paginate / bare pass:     %.2fx (target: within 1.5x)\n", ours / bare);
        std::printf("Paginate / placing pass:  %.2fx (placing pass / bare pass: %.2fx)\n",
                    ours / placing, placing / bare);
    }
    benchmark::Shutdown();
    return 0;
}
