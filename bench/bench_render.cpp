// Painting one page of a 10 KB lesson against one page of a 10 MB lesson,
// mid-lesson with typed and wrong characters, the current-line row and the
// focus marking on. The cost must not grow with the lesson: prints the ratio
// of this run (CPU time), target about 1x.
#include "common/fonts.h"
#include "lessons/lessoncategory.h"
#include "settings/viewsettings.h"
#include "view/typingrun.h"
#include "view/viewrenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const QSize ViewSize(700, 450);

QString lessonOf(qsizetype units)
{
    const QString piece = u"今天的天气很好，我们一起去公园散步。The quick brown fox jumps over "
                          "the lazy dog, again and again.\r\n"_qs;
    QString text;
    text.reserve(units + piece.size());
    while (text.size() < units)
        text += piece;
    text.truncate(units);
    return text;
}

struct Scene
{
    ViewRenderer renderer;
    TypingRun run;
    QImage buffer{ViewSize, QImage::Format_RGB32};

    explicit Scene(qsizetype units)
    {
        ViewSettings s;
        s.focusCharTip = ViewSettings::FocusBlock;
        s.showCurrentLineBack = true;
        renderer.Apply(s);
        run.Layout().SetMetrics(&renderer.Metrics());
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.ApplyViewMode(PageLayout::LinePairs, ViewSize, -1);
        renderer.PrepareBackground(ViewSize, run.Layout());
        run.LoadText(lessonOf(units));
        // A page in the middle, half typed with some wrong characters.
        run.GoToPage(run.PageCount() / 2, 0, true);
        const qsizetype half = (run.PageEnd() - run.PageStart()) / 2;
        for (qsizetype i = 0; i < half; ++i) {
            const char16_t target = run.Cells()[run.Caret()].target;
            run.TypeChar(i % 7 == 3 ? u'x' : target);
        }
    }

    void Paint()
    {
        QPainter p(&buffer);
        renderer.Paint(p, buffer.rect(), run, true);
    }
};

std::unique_ptr<Scene> small, large;

void paintSmall(benchmark::State& state)
{
    for (auto _ : state)
        small->Paint();
}

void paintLarge(benchmark::State& state)
{
    for (auto _ : state)
        large->Paint();
}

class Collector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    RegisterFontSubstitutions();
    small = std::make_unique<Scene>(10 * 1024 / 2);
    large = std::make_unique<Scene>(10 * 1024 * 1024 / 2);
    std::printf("10 KB lesson: %d pages; 10 MB lesson: %d pages; %lld cells on the page painted\n",
                small->run.PageCount(), large->run.PageCount(),
                static_cast<long long>(large->run.PageEnd() - large->run.PageStart()));

    benchmark::RegisterBenchmark("Paint10KB", paintSmall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Paint10MB", paintLarge)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double s = reporter.times["Paint10KB"];
    const double l = reporter.times["Paint10MB"];
    if (s > 0 && l > 0)
        std::printf("\npaint 10 MB / paint 10 KB: %.2fx (target: about 1x)\n", l / s);
    small.reset();
    large.reset();
    benchmark::Shutdown();
    return 0;
}
