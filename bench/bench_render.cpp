// Painting one page of a 10 KB lesson against one page of a 10 MB lesson,
// mid-lesson with typed and wrong characters, the current-line row and the
// focus marking on; then the whole keystroke through the real typing view
// (a character or a backspace, then the view rendered into an image). The
// cost must not grow with the lesson: prints the ratios of this run (CPU
// time), target about 1x.
#include "common/fonts.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "runtimes.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/viewsettings.h"
#include "typing/typingrun.h"
#include "view/ctypeview.h"
#include "view/viewrenderer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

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
        s.look.focusCharTip = ViewSettings::FocusBlock;
        s.look.showCurrentLineBack = true;
        renderer.Apply(s.look);
        run.Layout().SetMetrics(&renderer.Metrics());
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.ApplyViewMode(PageLayout::LinePairs, ViewSize, -1);
        renderer.PrepareBackground(ViewSize, run.Layout());
        run.LoadText(lessonOf(units));
        // A page in the middle, half typed with some wrong characters.
        (void)run.GoToPage(run.PageCount() / 2, 0, true);
        const qsizetype half = (run.PageEnd() - run.PageStart()) / 2;
        for (qsizetype i = 0; i < half; ++i) {
            const char16_t target = run.Cells()[run.Caret()].target;
            (void)run.TypeChar(i % 7 == 3 ? u'x' : target);
        }
    }

    void Paint()
    {
        QPainter p(&buffer);
        renderer.Paint(p, buffer.rect(), run, true);
    }
};

std::unique_ptr<Scene> small, large;

// A typing view on a lesson file, its caret in the middle of a page.
struct ViewScene
{
    std::unique_ptr<CTypeView> view;
    QImage image{ViewSize, QImage::Format_RGB32};
    bool forward = true;

    ViewScene(const QString& relative, qsizetype units)
    {
        const QString text = lessonOf(units);
        QFile f(NativePath(relative));
        QDir().mkpath(QFileInfo(f.fileName()).path());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("\xFF\xFE", 2);
            f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        f.close();
        Profile().WriteProfileString(u"ItemInfo", u"FileName", relative);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        Profile().WriteProfileInt(u"InterFace", u"FocusCharTip", ViewSettings::FocusBlock);
        view = std::make_unique<CTypeView>();
        view->resize(ViewSize);
        view->StartupLoad();
        TypingRun& run = view->Run();
        (void)run.GoToPage(run.PageCount() / 2, 0, true);
        const qsizetype half = (run.PageEnd() - run.PageStart()) / 2;
        for (qsizetype i = 0; i < half; ++i)
            (void)run.TypeChar(i % 7 == 3 ? u'x' : run.Cells()[run.Caret()].target);
    }

    // One keystroke: a right character, then its backspace, so the caret
    // stays on the page however long the benchmark runs.
    void Keystroke()
    {
        TypingRun& run = view->Run();
        if (forward)
            (void)run.TypeChar(run.Cells()[run.Caret()].target);
        else
            (void)run.TypeBackspace();
        forward = !forward;
        view->render(&image);
    }
};

std::unique_ptr<ViewScene> smallView, largeView;

void keystrokeSmall(benchmark::State& state)
{
    for (auto _ : state)
        smallView->Keystroke();
}

void keystrokeLarge(benchmark::State& state)
{
    for (auto _ : state)
        largeView->Keystroke();
}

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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    // The views work in a scratch program folder with the built dictionaries.
    QTemporaryDir folder;
    SetProgramFolder(folder.path() + u'/');
    Session::SetUserName(u"bench"_s);
    QDir(folder.path()).mkpath(u"Users/bench/错字收集"_s);
    Profile().SetFile(NativePath(u"Users\\bench.tcfg"_s));
    const QString appDir = QString::fromUtf8(KEYWELL_APP_DIR);
    Session::Dict(Session::Wubi86).Load(appDir + u"winwb86U.dat"_s);
    Session::Dict(Session::Wubi98).Load(appDir + u"winwb98U.dat"_s);
    Session::Dict(Session::Pinyin).Load(appDir + u"winqpU.dat"_s);
    smallView = std::make_unique<ViewScene>(u"Data\\中文测试\\small.txt"_s, 10 * 1024 / 2);
    largeView = std::make_unique<ViewScene>(u"Data\\中文测试\\large.txt"_s, 10 * 1024 * 1024 / 2);
    small = std::make_unique<Scene>(10 * 1024 / 2);
    large = std::make_unique<Scene>(10 * 1024 * 1024 / 2);
    std::printf("10 KB lesson: %d pages; 10 MB lesson: %d pages; %lld cells on the page painted\n",
                small->run.PageCount(), large->run.PageCount(),
                static_cast<long long>(large->run.PageEnd() - large->run.PageStart()));

    benchmark::RegisterBenchmark("Paint10KB", paintSmall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Paint10MB", paintLarge)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Keystroke10KB", keystrokeSmall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Keystroke10MB", keystrokeLarge)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    RunTimes reporter(RunTimes::CpuTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double s = reporter.times["Paint10KB"];
    const double l = reporter.times["Paint10MB"];
    if (s > 0 && l > 0)
        std::printf("\npaint 10 MB / paint 10 KB: %.2fx (target: about 1x)\n", l / s);
    const double ks = reporter.times["Keystroke10KB"];
    const double kl = reporter.times["Keystroke10MB"];
    if (ks > 0 && kl > 0)
        std::printf("keystroke 10 MB / keystroke 10 KB: %.2fx (target: about 1x)\n", kl / ks);
    small.reset();
    large.reset();
    smallView.reset();
    largeView.reset();
    benchmark::Shutdown();
    return 0;
}
