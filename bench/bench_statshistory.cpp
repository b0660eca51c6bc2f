// The learning statistics after years of practice: histories of 1 day, 30
// days, 365 days and five years (20 runs a day of 300 characters: 18 from
// the Chinese test lessons, 2 English key drills), written through
// StatsStore::Write a day at a time, as the recorder leaves them (a row per
// day and character, per day and key, per run). Each history is made once
// in a scratch folder (bench/statshistory beside this program, or the first
// argument) with a fixed seed and used again while it is there; every
// measure works on a copy of it. At each size, the median of several runs:
//  - a keystroke with the recorder, the big file open (CPU time per key,
//    the fastest of seven rounds over the lessons);
//  - the end of a run: the write of a typed lesson;
//  - "学习统计" from making the window to its charts painted, then each
//    range and each tab painted;
//  - the CSV export of all the runs;
//  - "今日复习", "简码练习" and "练习这些字": each lesson written.
// Start-up with a history is bench_startup --stats (it shows the file is
// not open at the main window). Target: no action over 100 ms at five
// years, and a keystroke that costs the same at every size.
// Usage: bench_statshistory [--cpu] [scratch folder] [days...]
#include "chinesetypist.h"
#include "common/clock.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drills.h"
#include "stats/cstatsdlg.h"
#include "stats/statsrecorder.h"
#include "stats/statsstore.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The last day of every history; the window's today.
const QDate LastDay(2026, 12, 18);
constexpr int RunsPerDay = 20;
constexpr int KeyDrillsPerDay = 2;
constexpr int RunLength = 300;

class FixedClock final : public Clock
{
public:
    QDateTime Now() const override { return QDateTime(LastDay, QTime(21, 0)); }
};

// Answers the export's file dialog and keeps what the boxes said.
class Boxes final : public MessageBox
{
public:
    QString file;
    QStringList texts;
    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton) override
    {
        texts << text;
        return QMessageBox::Ok;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return file; }
};

// Wall-clock time, or with --cpu the CPU time of the process: on a shared
// machine the second says what the program costs whatever else runs.
bool cpuTime = false;

qint64 cpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class Stopwatch
{
public:
    void start() { restart(); }
    void restart()
    {
        wall.start();
        cpu = cpuNs();
    }
    double ms() const { return double(cpuTime ? cpuNs() - cpu : wall.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer wall;
    qint64 cpu = 0;
};

double msSince(const Stopwatch& t)
{
    return t.ms();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The median of `runs` timings of f, after one that is not counted.
double timed(int runs, const std::function<void()>& f)
{
    f();
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        Stopwatch t;
        t.start();
        f();
        ms.push_back(msSince(t));
    }
    return median(ms);
}

// One history: `days` days up to LastDay, the same for a seed at any time.
bool generate(const QString& file, int days, const QString& chinese)
{
    StatsStore store(file);
    std::mt19937 random(20261218u + unsigned(days));
    const QString english = u"the quick brown fox jumps over the lazy dog asdf jkl; "_s;
    // How hard each character is: its usual time and how often it is missed.
    const auto baseMs = [](char16_t ch) { return 250 + int((ch * 2654435761u) >> 22) % 900; };
    const auto missRate = [](char16_t ch) { return ((ch * 40503u) >> 8) % 16 == 0 ? 0.2 : 0.03; };
    std::uniform_real_distribution<double> unit(0, 1);
    for (int d = days - 1; d >= 0; --d) {
        const QDate day = LastDay.addDays(-d);
        QList<StatsBatch> batches;
        for (int r = 0; r < RunsPerDay; ++r) {
            StatsBatch b;
            const bool keyDrill = r >= RunsPerDay - KeyDrillsPerDay;
            const QString& source = keyDrill ? english : chinese;
            const qsizetype at = qsizetype(random() % quint32(source.size() - RunLength));
            qint64 totalMs = 0, missed = 0;
            for (int i = 0; i < RunLength; ++i) {
                const char16_t ch = keyDrill ? source[(at + i) % source.size()].unicode()
                                             : source[at + i].unicode();
                StatsCount& c = b.chars[ch];
                const bool miss = unit(random) < missRate(ch);
                const qint64 ms = qint64(baseMs(ch) * (0.7 + 0.6 * unit(random)));
                ++c.typed;
                c.missed += miss;
                missed += miss;
                if (i > 0) {
                    ++c.timed;
                    c.totalMs += ms;
                    totalMs += ms;
                }
                if (!keyDrill && !miss && QChar::script(ch) == QChar::Script_Han) {
                    const bool longWay = unit(random) < 0.1;
                    ++c.coded;
                    c.codeKeys += longWay ? 5 : 3;
                    c.longWay += longWay;
                }
                if (keyDrill) {
                    if (const char16_t key = StatsKeyOf(0, ch)) {
                        StatsCount& k = b.keys[StatsKeyId(0, key)];
                        ++k.typed;
                        k.missed += miss;
                        if (i > 0) {
                            ++k.timed;
                            k.totalMs += ms;
                        }
                    }
                }
            }
            StatsRun& run = b.run;
            run.start = QDateTime(day, QTime(7, 0)).addSecs(r * 40 * 60);
            run.end = run.start.addMSecs(totalMs);
            run.lesson = keyDrill ? u"Data\\英文键位\\键位练习.txt"_s
                                  : u"Data\\中文测试\\第%1课.txt"_s.arg(at % 40 + 1);
            run.category = keyDrill ? CatBaseKey : CatChiTest;
            run.characters = RunLength;
            run.errors = missed;
            run.seconds = qint32(totalMs / 1000);
            run.speed = run.seconds > 0 ? int((RunLength - missed) * 60 / run.seconds) : 0;
            run.accuracy = double(RunLength - missed) * 100 / RunLength;
            run.finished = true;
            run.completed = true;
            batches.append(b);
        }
        if (!store.Write(batches)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.Error()));
            return false;
        }
    }
    return true;
}

QString historyOf(const QString& scratch, int days, const QString& chinese)
{
    const QString file = u"%1/%2-days.db"_s.arg(scratch).arg(days);
    if (QFileInfo::exists(file)) return file;
    const QString part = file + u".part"_s;
    QFile::remove(part);
    QFile::remove(part + u"-wal"_s);
    Stopwatch t;
    t.start();
    if (!generate(part, days, chinese)) return {};
    // Closed above: the log is in the file.
    if (!QFile::rename(part, file)) return {};
    std::fprintf(stderr, "made %s in %.1f s\n", qPrintable(file), msSince(t) / 1000);
    return file;
}

struct Figures
{
    int days = 0;
    qint64 bytes = 0;
    double upgradeMs = 0;
    double keyNs = 0;
    double writeMs = 0;
    double openMs = 0;
    double rangeMs[3] = {};
    double tabMs = 0; // the slowest tab over all time
    double exportMs = 0;
    double exportStallMs = 0; // the longest the window did not answer
    double reviewMs = 0;
    double shortCodesMs = 0;
    double chosenMs = 0;
};

// Paints the window as the screen would, now.
void paint(QWidget& w)
{
    (void)w.grab();
}

Figures measure(const QString& history, int days, const CCodeDict& dict, const QStringList& lessons,
                const QString& programFolder)
{
    Figures f;
    f.days = days;
    QTemporaryDir work;
    const QString file = work.filePath(u"统计.db"_s);
    QFile::copy(history, file);
    f.bytes = QFileInfo(file).size();
    FixedClock clock;
    StatsStore store(file);
    {
        Stopwatch t;
        t.start();
        store.Open();
        f.upgradeMs = msSince(t);
    }
    if (!store.IsOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.Error()));
        return f;
    }

    // A keystroke, the file open: the recorder only appends to its buffer.
    ChineseTypist typist(dict);
    StatsRecorder recorder(store, Clock::System());
    recorder.context = [] {
        StatsContext c;
        c.lesson = u"Data\\中文测试\\bench.txt"_s;
        c.category = CatChiTest;
        return c;
    };
    TypingRun& run = typist.Run();
    std::vector<double> perKey;
    for (int round = 0; round < 7; ++round) {
        quint64 keys = 0;
        double ns = 0;
        for (const QString& lesson : lessons) {
            typist.Load(lesson);
            const auto cpu0 = std::clock();
            keys += typist.TypeToEnd([&](const RunOutcome& o) {
                (void)recorder.Observe(run, o);
                if (o.testOver) (void)recorder.Observe(run, run.FinishTestOver(TestOverEnd));
            });
            ns += double(std::clock() - cpu0) * 1e9 / CLOCKS_PER_SEC;
            recorder.Flush();
        }
        perKey.push_back(ns / double(keys));
    }
    // The least disturbed round: the machine may be shared.
    f.keyNs = *std::min_element(perKey.begin(), perKey.end());

    // The end of a run: a lesson typed (not timed), then its write.
    std::vector<double> writes;
    for (int i = 0; i < 7; ++i) {
        typist.Load(lessons[i % lessons.size()]);
        typist.TypeToEnd([&](const RunOutcome& o) { (void)recorder.Observe(run, o); });
        (void)recorder.Observe(run, run.FinishTestOver(TestOverEnd));
        Stopwatch t;
        t.start();
        recorder.Flush();
        writes.push_back(msSince(t));
    }
    f.writeMs = median(writes);

    // The window, from nothing to its charts painted.
    Boxes boxes;
    f.openMs = timed(5, [&] {
        CStatsDlg dlg(store, &dict, clock, boxes);
        dlg.show();
        paint(dlg);
    });
    {
        CStatsDlg dlg(store, &dict, clock, boxes);
        dlg.show();
        paint(dlg);
        const int ranges[] = {CStatsDlg::LastWeek, CStatsDlg::AllTime, CStatsDlg::LastMonth};
        // From another range to this one.
        for (int r : ranges) {
            std::vector<double> ms;
            for (int i = 0; i < 3; ++i) {
                dlg.SetRange(r == CStatsDlg::AllTime ? CStatsDlg::LastWeek : CStatsDlg::AllTime);
                paint(dlg);
                Stopwatch t;
                t.start();
                dlg.SetRange(r);
                paint(dlg);
                ms.push_back(msSince(t));
            }
            f.rangeMs[r] = median(ms);
        }
        dlg.SetRange(CStatsDlg::AllTime);
        auto* tabs = dlg.findChild<QTabWidget*>();
        for (int tab = 0; tab < tabs->count(); ++tab) {
            std::vector<double> ms;
            for (int i = 0; i < 3; ++i) {
                tabs->setCurrentIndex((tab + 1) % tabs->count());
                paint(dlg);
                Stopwatch t;
                t.start();
                tabs->setCurrentIndex(tab);
                paint(dlg);
                ms.push_back(msSince(t));
            }
            f.tabMs = std::max(f.tabMs, median(ms));
        }

        // The export of every run; the window answers in between.
        boxes.file = work.filePath(u"学习统计.csv"_s);
        std::vector<double> ms, stalls;
        for (int i = 0; i < 3; ++i) {
            Stopwatch tick, t;
            double stall = 0;
            QTimer answers;
            answers.setInterval(0);
            QObject::connect(&answers, &QTimer::timeout, [&] {
                stall = std::max(stall, msSince(tick));
                tick.restart();
            });
            answers.start();
            tick.start();
            t.start();
            const bool exported = dlg.ExportCsv();
            ms.push_back(msSince(t));
            stalls.push_back(std::max(stall, msSince(tick)));
            if (!exported) std::fprintf(stderr, "the export failed\n");
        }
        f.exportMs = median(ms);
        f.exportStallMs = median(stalls);
    }

    // The lessons the statistics make.
    SetProgramFolder(programFolder);
    f.reviewMs = timed(5, [&] { (void)Drills::WriteReview(store, &dict, LastDay, u"bench"_s); });
    f.shortCodesMs = timed(5, [&] { (void)Drills::WriteShortCodes(store, LastDay, u"bench"_s); });
    f.chosenMs = timed(
        5, [&] { (void)Drills::WriteChosen(u"的一是不了"_s, store, &dict, LastDay, u"bench"_s); });
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--cpu") == 0) {
        cpuTime = true;
        --argc;
        ++argv;
    }
    const QString scratch = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QCoreApplication::applicationDirPath() + u"/statshistory"_s;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty()) sizes = {1, 30, 365, 1826};
    if (!QDir().mkpath(scratch)) return 1;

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
    QString chinese = lessons.join(QString());
    chinese.remove(u'\n');
    chinese.remove(u'\r');

    QTemporaryDir programFolder;
    std::vector<Figures> all;
    for (int days : sizes) {
        const QString history = historyOf(scratch, days, chinese);
        if (history.isEmpty()) {
            std::fprintf(stderr, "the history of %d days could not be made\n", days);
            return 1;
        }
        all.push_back(measure(history, days, dict, lessons, programFolder.path()));
    }

    const auto row = [&](const char* name, auto value, const char* format, const char* target) {
        std::printf("%-44s", name);
        for (const Figures& f : all)
            std::printf(format, value(f));
        std::printf("  %s\n", target);
    };
    std::printf("%-44s", cpuTime ? "CPU ms of the process (median)" : "wall-clock ms (median)");
    for (const Figures& f : all)
        std::printf("%11d d", f.days);
    std::printf("  target\n");
    row(
        "file size, MB", [](const Figures& f) { return double(f.bytes) / 1e6; }, "%13.1f", "");
    row(
        "first open of the copy", [](const Figures& f) { return f.upgradeMs; }, "%13.2f", "");
    row(
        "keystroke with the recorder, ns CPU, fastest", [](const Figures& f) { return f.keyNs; },
        "%13.0f", "flat");
    row(
        "end-of-run write", [](const Figures& f) { return f.writeMs; }, "%13.2f", "< 100");
    row(
        "学习统计 open to charts painted", [](const Figures& f) { return f.openMs; }, "%13.2f",
        "< 100");
    row(
        "range 最近 7 天", [](const Figures& f) { return f.rangeMs[0]; }, "%13.2f", "< 100");
    row(
        "range 最近 30 天", [](const Figures& f) { return f.rangeMs[1]; }, "%13.2f", "< 100");
    row(
        "range 全部", [](const Figures& f) { return f.rangeMs[2]; }, "%13.2f", "< 100");
    row(
        "slowest tab, 全部", [](const Figures& f) { return f.tabMs; }, "%13.2f", "< 100");
    row(
        "CSV export of 全部, whole", [](const Figures& f) { return f.exportMs; }, "%13.2f", "");
    row(
        "CSV export, longest the window waits", [](const Figures& f) { return f.exportStallMs; },
        "%13.2f", "< 100");
    row(
        "今日复习", [](const Figures& f) { return f.reviewMs; }, "%13.2f", "< 100");
    row(
        "简码练习", [](const Figures& f) { return f.shortCodesMs; }, "%13.2f", "< 100");
    row(
        "练习这些字", [](const Figures& f) { return f.chosenMs; }, "%13.2f", "< 100");
    if (all.size() > 1 && all.front().keyNs > 0)
        std::printf("keystroke at %d days / at %d days: %.2fx (target: about 1x)\n",
                    all.back().days, all.front().days, all.back().keyNs / all.front().keyNs);
    return 0;
}
