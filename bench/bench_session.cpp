// A long session: the real typing view (offscreen) typed into with key
// events for the equivalent of an hour, an English test of repeated pages
// typed through to its end again and again: page turns, a wrong key now and
// then and its backspace, each run ending in the test-finished dialog and
// started again on the first page (Home), and a hover tip shown every 400
// keys. The view's
// clock is moved 180 ms a key (about 330 characters a minute), so its
// second ticks, speed samples and tip delays run as in an hour.
// The resident memory (VmRSS) and the heap in use are sampled every 1,000
// keys; after the warm-up (the first 5,000) they must stay flat: printed as
// the growth per 1,000 keys (a least-squares slope). Also the key-to-pixels
// cost (the GUI thread's CPU time from the key event to the view painted) of
// the first and the last 1,000 keys, median and 90th percentile, keys that
// ended a run left out; as these come at different moments of a shared
// machine, then also the view after the hour against a fresh one, 1,000
// keys each in alternating rounds.
// SQLite's own allocations (the statistics' page cache) are shown apart.
// bench_session [keys [tip every]] types that many keys (default 24,000),
// a hover tip every so many (default 400, 0: none). With
// BENCH_SESSION_NO_TEARDOWN set it exits at once after printing, so that a
// heap profiler (heaptrack) sees what is alive at the end.
#include "common/fonts.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/manualclock.h"
#include "view/ctypeview.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int SampleEvery = 1000;
constexpr int WarmUp = 5000;
constexpr int MsPerKey = 180;

qint64 residentKiB()
{
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ')[0].toLongLong();
    return -1;
}

qint64 heapKiB()
{
    return qint64(mallinfo2().uordblks / 1024);
}

// Ends every test-finished dialog once it shows: Restart, or End where a
// test cannot be restarted (the next run starts on the last page).
class RestartPresser final : public QObject
{
public:
    int pressed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog) {
            QTimer::singleShot(0, dialog, [this, dialog] {
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    if (!b->isEnabled() ||
                        (!b->text().startsWith(u"重新开始"_s) && !b->text().startsWith(u"结束"_s)))
                        continue;
                    ++pressed;
                    b->click();
                    return;
                }
                dialog->reject();
            });
        }
        return false;
    }
};

double slope(const std::vector<std::pair<double, double>>& points)
{
    const double n = double(points.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d : 0;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    const int keys = argc > 1 ? std::atoi(argv[1]) : 24000;
    const int tipEvery = argc > 2 ? std::atoi(argv[2]) : 400;

    QTemporaryDir program;
    SetProgramFolder(program.path() + u'/');
    Session::SetUserName(u"bench"_s);
    QDir(program.path()).mkpath(u"Users/bench/错字收集"_s);
    QDir(program.path()).mkpath(u"Data/英文测试"_s);
    const QString appDir = QString::fromUtf8(KEYWELL_APP_DIR);
    Session::Dict(Session::Wubi86).Load(appDir + u"winwb86U.dat"_s);
    Session::Dict(Session::Pinyin).Load(appDir + u"winqpU.dat"_s);
    // Ten pages or so of the same sentences.
    {
        QFile f(NativePath(u"Data\\英文测试\\session.txt"_s));
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(QByteArray("The quick brown fox jumps over the lazy dog. Pack my box with five "
                           "dozen liquor jugs. ")
                    .repeated(25));
    }
    Profile().SetFile(NativePath(u"Users\\bench.tcfg"_s));
    Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\英文测试\\session.txt"_s);
    Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatEngTest);
    Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
    AnsweringBoxes boxes;
    MessageBox::SetCurrent(&boxes);
    RestartPresser presser;
    app.installEventFilter(&presser);

    ManualClock clock;
    CTypeView view(nullptr, clock);
    auto* commands = new ViewCommands(view);
    ViewCommands::AddAccelerators(&view, [commands](int id) { commands->OnCommand(id); });
    view.resize(700, 450);
    view.show();
    if (!QTest::qWaitForWindowActive(&view)) return 1;
    view.setFocus();
    view.StartupLoad();
    QApplication::processEvents();
    if (!view.Run().HasLesson()) {
        std::fprintf(stderr, "the lesson did not open\n");
        return 1;
    }
    std::printf("lesson: %lld characters, %d pages\n",
                static_cast<long long>(view.Run().TextLength()), view.Run().PageCount());

    std::vector<std::pair<double, double>> resident, heap, sqlite, ours;
    std::vector<double> firstCosts, lastCosts;
    // Room for every sample first: their growth must not count as ours.
    for (auto* v : {&resident, &heap, &sqlite, &ours})
        v->reserve(size_t(keys / SampleEvery + 1));
    firstCosts.reserve(SampleEvery);
    lastCosts.reserve(SampleEvery);
    int pageTurns = 0, tips = 0, wrong = 0;
    // The GUI thread's CPU time: what a key costs, less what the shared
    // machine's other processes take from it meanwhile.
    const auto threadMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    bool undo = false;
    for (int k = 1; k <= keys; ++k) {
        const TypingRun& run = view.Run();
        const int page = run.CurrentPage();
        const int presses = presser.pressed;
        char16_t ch = run.Cells()[run.Caret()].target;
        const bool backspace = undo;
        undo = false;
        if (!backspace && k % 97 == 0 && run.IsRunning() && ch != u'x') {
            ch = u'x';
            undo = true;
            ++wrong;
        }
        const double t0 = threadMs();
        if (backspace)
            QTest::keyClick(&view, Qt::Key_Backspace);
        else
            QTest::keyClick(&view, char(ch));
        QApplication::processEvents();
        const double ms = threadMs() - t0;
        if (presser.pressed == presses) {
            if (k <= SampleEvery) firstCosts.push_back(ms);
            if (k > keys - SampleEvery) lastCosts.push_back(ms);
        }
        if (view.Run().CurrentPage() != page) ++pageTurns;
        // A run ended: the next starts on the first page again (Home).
        if (presser.pressed != presses) {
            const int before = view.Run().CurrentPage();
            view.activateWindow();
            (void)QTest::qWaitForWindowActive(&view);
            QTest::keyClick(&view, Qt::Key_Home);
            QApplication::processEvents();
            if (view.Run().CurrentPage() != 0) {
                std::fprintf(stderr, "Home left the view on page %d of %d\n", before + 1,
                             view.Run().PageCount());
                return 1;
            }
        }
        clock.Advance(MsPerKey);
        // A tip over a character of the page now and then; the next key
        // hides it.
        if (tipEvery > 0 && k % tipEvery == tipEvery / 2) {
            const CHARDATA& cell = run.Cells()[run.PageEnd() - 3];
            QTest::mouseMove(&view, QPoint(cell.x + 4, cell.y + 6));
            QTest::mouseMove(&view, QPoint(cell.x + 5, cell.y + 7));
            clock.Advance(600);
            QApplication::processEvents();
            ++tips;
        }
        if (k % SampleEvery == 0) {
            malloc_trim(0);
            const qint64 rss = residentKiB(), inUse = heapKiB();
            const qint64 cache = sqlite3_memory_used() / 1024;
            std::printf("keys %6d: resident %7.0f KiB, heap in use %7.0f KiB, of it SQLite %5.0f "
                        "KiB\n",
                        k, double(rss), double(inUse), double(cache));
            std::fflush(stdout);
            if (k > WarmUp) {
                resident.emplace_back(k / 1000.0, double(rss));
                heap.emplace_back(k / 1000.0, double(inUse));
                sqlite.emplace_back(k / 1000.0, double(cache));
                ours.emplace_back(k / 1000.0, double(inUse - cache));
            }
        }
    }
    std::printf("\n%d keys (%d wrong, each taken back), %d page turns, %d runs ended and started "
                "again, %d hover tips; %d minutes of the view's clock\n",
                keys, wrong, pageTurns, presser.pressed, tips, keys * MsPerKey / 60000);
    std::printf("growth after the first %d keys, per 1,000 keys: resident %+.1f KiB, heap %+.1f "
                "KiB: SQLite's page cache %+.1f KiB, the rest %+.1f KiB (target: flat)\n",
                WarmUp, slope(resident), slope(heap), slope(sqlite), slope(ours));
    const double firstMedian = percentile(firstCosts, 0.5), lastMedian = percentile(lastCosts, 0.5);
    std::printf("key to pixels, first 1,000 keys: median %.3f ms, 90%% %.3f ms; last 1,000: median "
                "%.3f ms, 90%% %.3f ms; last / first %.2fx (target: 1x)\n",
                firstMedian, percentile(firstCosts, 0.9), lastMedian, percentile(lastCosts, 0.9),
                firstMedian > 0 ? lastMedian / firstMedian : 0);
    std::fflush(stdout);

    // The view after the hour against a fresh one on the same lesson, in
    // alternating rounds of 50 right keys, so that both see the machine at
    // the same moment.
    if (!qEnvironmentVariableIsSet("BENCH_SESSION_NO_TEARDOWN")) {
        CTypeView fresh(nullptr, clock);
        fresh.resize(view.size());
        fresh.show();
        fresh.StartupLoad();
        std::vector<double> old, young;
        old.reserve(SampleEvery);
        young.reserve(SampleEvery);
        for (int round = 0; round < 2 * SampleEvery / 50; ++round) {
            CTypeView& v = round % 2 ? fresh : view;
            std::vector<double>& costs = round % 2 ? young : old;
            for (int i = 0; i < 50; ++i) {
                const int presses = presser.pressed;
                const double t0 = threadMs();
                QTest::keyClick(&v, char(v.Run().Cells()[v.Run().Caret()].target));
                QApplication::processEvents();
                const double ms = threadMs() - t0;
                if (presser.pressed == presses) costs.push_back(ms);
                clock.Advance(MsPerKey);
            }
        }
        const double o = percentile(old, 0.5), y = percentile(young, 0.5);
        std::printf("key to pixels at the same moment, 1,000 keys each: the view after the hour "
                    "%.3f ms, a fresh view %.3f ms: %.2fx (target: 1x)\n",
                    o, y, y > 0 ? o / y : 0);
    }
    // For a heap profiler: what is alive at the end, before any teardown.
    if (qEnvironmentVariableIsSet("BENCH_SESSION_NO_TEARDOWN")) std::_Exit(0);
    app.removeEventFilter(&presser);
    MessageBox::SetCurrent(nullptr);
    return 0;
}
