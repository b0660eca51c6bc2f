// Large lessons: 50, 200 and 300 MB lesson files (UTF-8, Chinese with some
// English, made in a scratch folder) opened through the typing view, behind
// its progress dialog, each in a process of its own. For each: the time to
// the first page painted, and the CPU time of the load (all threads; the
// wall-clock time varies with the machine's load), the longest the
// window's events waited meanwhile (a 1 ms timer's longest gap: the dialog
// answers Cancel within it), whether the progress dialog was up, and the
// peak resident memory (VmHWM) above the process's before the load,
// against the cells themselves (8 bytes a character). Then relayouts of
// the 200 MB lesson (the spacing changed), at once as before and in
// slices, and in slices after a larger font: the longest wait of the
// window's events and the time until the new pages are in. Targets: the
// time grows linearly with the size; the peak is the cells plus a piece
// being decoded and a constant; a relayout never keeps the window's events
// waiting over 100 ms.
// bench_largelesson [MB ...] measures those sizes only; a size followed by
// g is written in GBK, by c in Chinese alone (300g, 300c, 300gc).
#include "common/fonts.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonimporter.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "view/ctypeview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProgressDialog>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// CPU time of this process so far, all its threads (user and system).
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

const QString Folder = u"Data\\中文测试\\"_s;

// A status line of /proc/self/status in KiB.
qint64 statusKiB(const char* key)
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// The peak resident size counts from here.
void resetPeak()
{
    QFile f(u"/proc/self/clear_refs"_s);
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

bool writeLesson(const QString& path, qint64 bytes, bool gbk, bool chineseOnly)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QString text = chineseOnly ? u"今天的天气很好，我们一起去公园散步。\r\n"_s
                                     : u"今天的天气很好，我们一起去公园散步。The quick brown fox "
                                       "jumps over the lazy dog, again and again.\r\n"_s;
    const QByteArray line = gbk ? QStringEncoder("GBK").encode(text) : text.toUtf8();
    QByteArray block = gbk ? "" : "\xEF\xBB\xBF";
    while (block.size() < 1024 * 1024)
        block += line;
    for (qint64 left = bytes; left > 0;) {
        const qint64 n = qMin<qint64>(left, block.size());
        if (f.write(block.constData(), n) != n) return false;
        left -= n;
        if (block.startsWith("\xEF\xBB\xBF")) block.remove(0, 3), block += line.left(3);
    }
    // On the disk before the load is timed: no write-back beside it.
    return f.flush() && ::fsync(f.handle()) == 0;
}

// The longest gap between ticks of a 1 ms timer while it lives: how long the
// window's events waited at most. Also sees the progress dialog come up.
class Watch final
{
public:
    Watch()
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = qMax(longest, now - last);
            last = now;
            if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                dialogShown = true;
        });
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(1);
        clock.start();
    }
    double Ms() const { return clock.nsecsElapsed() / 1e6; }
    // Counts the wait up to now, as if a tick came now.
    double LongestMs()
    {
        longest = qMax(longest, clock.nsecsElapsed() - last);
        return longest / 1e6;
    }

    bool dialogShown = false;

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
};

// One size in this process: prints one line of figures.
int child(const QString& program, const QString& name, bool relayout)
{
    SetProgramFolder(program + u'/');
    Session::SetUserName(u"bench"_s);
    Profile().SetFile(NativePath(u"Users\\bench.tcfg"_s));
    Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
    Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
    AnsweringBoxes boxes; // yes to "open it?"
    MessageBox::SetCurrent(&boxes);

    CTypeView view;
    view.resize(700, 450);
    view.show();
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    QApplication::processEvents();
    const qint64 base = statusKiB("VmRSS");
    resetPeak();

    double firstPage = 0, loadWait = 0, loadCpu = 0;
    bool dialog = false;
    {
        const double cpuBefore = cpuMs();
        Watch watch;
        if (!view.OpenCourseLesson(Folder + name)) {
            std::fprintf(stderr, "%s did not open\n", qPrintable(name));
            return 1;
        }
        view.render(&image);
        firstPage = watch.Ms();
        loadCpu = cpuMs() - cpuBefore;
        loadWait = watch.LongestMs();
        dialog = watch.dialogShown;
    }
    const qint64 peak = statusKiB("VmHWM");
    const qsizetype chars = view.Run().TextLength();
    std::printf("figures: chars=%lld pages=%d first_page_ms=%.1f load_cpu_ms=%.1f "
                "longest_wait_ms=%.1f dialog=%d base_kib=%lld peak_kib=%lld",
                static_cast<long long>(chars), view.Run().PageCount(), firstPage, loadCpu, loadWait,
                dialog ? 1 : 0, static_cast<long long>(base), static_cast<long long>(peak));
    // The spacing changed twice: laid out at once, as before the relayout
    // in slices, then in slices.
    // Then the font made larger, in slices: every width is measured anew.
    for (const int step : {0, 1, 2}) {
        if (!relayout) break;
        const bool atOnce = step == 0;
        CTypeView::SetRelayoutSlice(atOnce ? std::numeric_limits<qsizetype>::max() : 0);
        ViewSettings::Look look = view.Settings().look;
        if (step < 2)
            look.charExtra += 2;
        else
            look.fontHeight += 2;
        Watch watch;
        view.ApplyLook(look);
        const double returned = watch.Ms();
        while (view.IsLayingOut())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        view.render(&image);
        const char* key = atOnce ? "atonce" : step == 1 ? "relayout" : "font";
        std::printf(" %s_returned_ms=%.1f %s_done_ms=%.1f %s_wait_ms=%.1f", key, returned, key,
                    watch.Ms(), key, watch.LongestMs());
    }
    std::printf("\n");
    MessageBox::SetCurrent(nullptr);
    return 0;
}

struct Figures
{
    int mb = 0;
    double chars = 0, pages = 0, firstPage = 0, cpu = 0, wait = 0, base = 0, peak = 0;
    bool dialog = false;
    double relayoutReturned = -1, relayoutDone = -1, relayoutWait = -1;
    double atOnceDone = -1, atOnceWait = -1, fontDone = -1, fontWait = -1;
};

double field(const QString& line, const QString& key)
{
    for (const QString& part : line.split(u' '))
        if (part.startsWith(key + u'=')) return part.mid(key.size() + 1).toDouble();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        RegisterFontSubstitutions();
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     argc > 4 && QByteArray(argv[4]) == "--relayout");
    }
    QCoreApplication app(argc, argv);
    // Sizes in MB, UTF-8; a size with a g after it in GBK, with a c after it
    // Chinese only.
    std::vector<int> sizes;
    std::vector<bool> gbks, chinese;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
        gbks.push_back(QByteArray(argv[i]).contains('g'));
        chinese.push_back(QByteArray(argv[i]).contains('c'));
    }
    if (sizes.empty()) sizes = {50, 200, 300}, gbks = chinese = {false, false, false};

    QTemporaryDir program;
    QDir(program.path()).mkpath(u"Data/中文测试"_s);
    QDir(program.path()).mkpath(u"Users/bench/错字收集"_s);
    std::vector<Figures> all;
    for (size_t n = 0; n < sizes.size(); ++n) {
        const int mb = sizes[n];
        const QString name = u"大课文%1.txt"_s.arg(mb);
        if (!writeLesson(program.filePath(u"Data/中文测试/"_s + name), qint64(mb) * 1024 * 1024,
                         gbks[n], chinese[n])) {
            std::fprintf(stderr, "cannot write the %d MB lesson\n", mb);
            return 1;
        }
        // Each size from the same settings: a relayout keeps its spacing.
        QFile::remove(program.filePath(u"Users/bench.tcfg"_s));
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{u"--child"_s, program.path(), name};
        if (mb == 200) args << u"--relayout"_s;
        p.start(QCoreApplication::applicationFilePath(), args);
        p.waitForFinished(-1);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QFile::remove(program.filePath(u"Data/中文测试/"_s + name));
        QString line;
        for (const QString& l : out.split(u'\n'))
            if (l.startsWith(u"figures:"_s)) line = l;
        if (p.exitCode() != 0 || line.isEmpty()) {
            std::fprintf(stderr, "the %d MB child failed:\n%s\n", mb, qPrintable(out));
            return 1;
        }
        Figures f;
        f.mb = mb;
        f.cpu = field(line, u"load_cpu_ms"_s);
        f.chars = field(line, u"chars"_s);
        f.pages = field(line, u"pages"_s);
        f.firstPage = field(line, u"first_page_ms"_s);
        f.wait = field(line, u"longest_wait_ms"_s);
        f.dialog = field(line, u"dialog"_s) > 0;
        f.base = field(line, u"base_kib"_s);
        f.peak = field(line, u"peak_kib"_s);
        f.relayoutReturned = field(line, u"relayout_returned_ms"_s);
        f.relayoutDone = field(line, u"relayout_done_ms"_s);
        f.relayoutWait = field(line, u"relayout_wait_ms"_s);
        f.atOnceDone = field(line, u"atonce_done_ms"_s);
        f.atOnceWait = field(line, u"atonce_wait_ms"_s);
        f.fontDone = field(line, u"font_done_ms"_s);
        f.fontWait = field(line, u"font_wait_ms"_s);
        all.push_back(f);
        std::printf("%d MB%s: %.1f M characters, first page in %.0f ms (%.2f ms per MB), the "
                    "window's events waited %.1f ms at most, progress dialog %s\n",
                    mb,
                    gbks[n]      ? " (GBK)"
                    : chinese[n] ? " (Chinese only)"
                                 : "",
                    f.chars / 1e6, f.firstPage, f.firstPage / mb, f.wait,
                    f.dialog ? "shown" : "NOT shown");
        const double cells = f.chars * 8 / 1024 / 1024;
        const double above = (f.peak - f.base) / 1024;
        std::printf("  peak resident %.0f MiB, %.0f MiB above the %.0f MiB before the load; the "
                    "cells are %.0f MiB: %+.0f MiB beyond them (target: a piece and a constant); "
                    "%.0f pages, whose starts take %.1f MiB\n",
                    f.peak / 1024, above, f.base / 1024, cells, above - cells, f.pages,
                    f.pages * 8 / 1024 / 1024);
        if (f.atOnceWait >= 0)
            std::printf("  relayout at once (as before): the new pages were in after %.0f ms, the "
                        "window's events waited %.1f ms at most\n",
                        f.atOnceDone, f.atOnceWait);
        if (f.relayoutWait >= 0)
            std::printf("  relayout in slices: the call returned in %.1f ms, the new pages "
                        "were in after %.0f ms, the window's events waited %.1f ms at most "
                        "(target: under 100 ms)\n",
                        f.relayoutReturned, f.relayoutDone, f.relayoutWait);
        if (f.fontWait >= 0)
            std::printf(
                "  relayout in slices after a larger font: the new pages were in after %.0f "
                "ms, the window's events waited %.1f ms at most (target: under 100 ms)\n",
                f.fontDone, f.fontWait);
        std::fflush(stdout);
    }
    if (all.size() > 1) {
        const Figures& first = all.front();
        std::printf("\ngrowth against %d MB (linear: the size's ratio):\n", first.mb);
        for (const Figures& f : all)
            std::printf("  %d MB: size %.1fx, time %.2fx, CPU time of the load %.2fx (%.0f "
                        "ms), memory above the start %.2fx\n",
                        f.mb, double(f.mb) / first.mb, f.firstPage / first.firstPage,
                        f.cpu / first.cpu, f.cpu, (f.peak - f.base) / (first.peak - first.base));
    }
    return 0;
}
