// Start-up: from starting keywell to its sign-in dialog appearing on an X
// display, against a bare Qt Widgets dialog started the same way, and the
// proportional set size of each at that moment. Then, in the same keywell
// process, from pressing Enter in the sign-in dialog to the main window
// painted with the default lesson, against the bare dialog's start-up.
// Both programs run on a private Xvfb from a temporary copy of the program
// folder in which one learner has signed in before; the median of several
// runs of each is compared. Prints the ratios of this run (targets: 1.3x
// time and 1.5x memory to the sign-in dialog; the main window in less than
// one bare start-up).
// With --stats FILE first, the learner has that statistics file: the time to
// the main window is printed with whether the file was open then (it must
// not be: it opens on first use).
// Usage: bench_startup [--stats FILE] [runs, default 9] [another build's keywell]
#include "support/xvfbserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Deadline = 30000; // ms
constexpr xcb_keysym_t ReturnKey = 0xff0d;

struct Sample
{
    double ms = 0;          // to the first window on the screen
    double pssKiB = 0;      // then
    double signInMs = 0;    // from Enter in it to the next window painted; 0 when not asked
    bool statsOpen = false; // the learner's statistics file was open then, or soon after
};

// Whether the process holds a file of that name open.
bool holds(qint64 pid, const QString& name)
{
    QDirIterator it(u"/proc/%1/fd"_s.arg(pid), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext())
        if (QFileInfo(it.next()).symLinkTarget().contains(name)) return true;
    return false;
}

double pssOf(qint64 pid)
{
    QFile f(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').first().toDouble();
    return 0;
}

class Display
{
public:
    explicit Display(const QString& name)
        : c(xcb_connect(name.toLatin1().constData(), nullptr), xcb_disconnect)
    {
        if (xcb_connection_has_error(c.get())) return;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c.get(), &xcb_damage_id);
        if (!damage || !damage->present) return;
        damageEvent = damage->first_event;
        free(xcb_damage_query_version_reply(c.get(), xcb_damage_query_version(c.get(), 1, 1),
                                            nullptr));
        root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c.get(), root, XCB_CW_EVENT_MASK, &mask);
        returnCode = keycodeOf(ReturnKey);
        xcb_flush(c.get());
        ok = returnCode != 0;
    }

    bool IsValid() const { return ok; }

    // Every window made from now on reports its first drawing.
    void Forget() { mapped.clear(); }

    // Waits for the next top-level window to be mapped (true) or the deadline.
    bool WaitForMap(const QElapsedTimer& clock, xcb_window_t* window)
    {
        return wait(clock, [&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY) return false;
            *window = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            mapped.insert(*window);
            return true;
        });
    }

    // Waits until a mapped window has been drawn into.
    bool WaitForPaint(const QElapsedTimer& clock, xcb_window_t window)
    {
        if (painted.contains(window)) return true;
        return wait(clock, [&](xcb_generic_event_t*) { return painted.contains(window); });
    }

    // Waits for a window that was mapped and then drawn into, any window.
    bool WaitForAnyPaint(const QElapsedTimer& clock)
    {
        return wait(clock, [&](xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
                mapped.insert(reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
            for (xcb_window_t w : std::as_const(painted))
                if (mapped.contains(w)) return true;
            return false;
        });
    }

    void PressReturn(xcb_window_t window)
    {
        painted.clear();
        mapped.clear();
        xcb_set_input_focus(c.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_test_fake_input(c.get(), XCB_KEY_PRESS, returnCode, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(c.get(), XCB_KEY_RELEASE, returnCode, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(c.get());
    }

private:
    template <typename Done> bool wait(const QElapsedTimer& clock, Done done)
    {
        const int fd = xcb_get_file_descriptor(c.get());
        while (clock.elapsed() < Deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(c.get());
            if (!event) {
                if (xcb_connection_has_error(c.get())) return false;
                pollfd pfd{fd, POLLIN, 0};
                poll(&pfd, 1, 1);
                continue;
            }
            note(event);
            const bool finished = done(event);
            free(event);
            if (finished) return true;
        }
        return false;
    }

    // Drawing is watched from the moment a window exists, before the
    // program can draw into it.
    void note(xcb_generic_event_t* e)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(e);
            xcb_damage_create(c.get(), xcb_generate_id(c.get()), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c.get());
        } else if (type == damageEvent + XCB_DAMAGE_NOTIFY) {
            painted.insert(reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable);
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t sym)
    {
        const xcb_setup_t* setup = xcb_get_setup(c.get());
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> map(
            xcb_get_keyboard_mapping_reply(
                c.get(), xcb_get_keyboard_mapping(c.get(), setup->min_keycode, uint8_t(count)),
                nullptr),
            free);
        if (!map) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int k = 0; k < count; ++k)
            for (int i = 0; i < map->keysyms_per_keycode; ++i)
                if (syms[k * map->keysyms_per_keycode + i] == sym)
                    return xcb_keycode_t(setup->min_keycode + k);
        return 0;
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c;
    xcb_window_t root = 0;
    uint8_t damageEvent = 0;
    xcb_keycode_t returnCode = 0;
    QSet<xcb_window_t> mapped, painted;
    bool ok = false;
};

// Starts program and waits for the first window it maps on the display; with
// signIn, then presses Enter in it and waits for the next window painted.
Sample measure(Display& display, const QString& name, const QString& program, const QString& folder,
               bool signIn)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, name);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.remove(u"WAYLAND_DISPLAY"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    Sample sample;
    display.Forget();
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    xcb_window_t dialog = 0;
    if (display.WaitForMap(clock, &dialog)) {
        sample.ms = double(clock.nsecsElapsed()) / 1e6;
        sample.pssKiB = pssOf(process.processId());
        // Enter once the dialog is on the screen and has taken the keyboard.
        if (signIn && display.WaitForPaint(clock, dialog)) {
            usleep(50000); // let it settle: its own work is not the sign-in's
            QElapsedTimer signInClock;
            signInClock.start();
            display.PressReturn(dialog);
            if (display.WaitForAnyPaint(signInClock))
                sample.signInMs = double(signInClock.nsecsElapsed()) / 1e6;
            sample.statsOpen = holds(process.processId(), u"统计.db"_s);
            usleep(300000); // and whatever the main window does once idle
            sample.statsOpen = sample.statsOpen || holds(process.processId(), u"统计.db"_s);
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return sample;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target)) return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString statsFile;
    if (argc > 2 && std::strcmp(argv[1], "--stats") == 0) {
        statsFile = QString::fromLocal8Bit(argv[2]);
        argc -= 2;
        argv += 2;
    }
    const QString build = QCoreApplication::applicationDirPath() + u'/';
    const QString appDir = QStringLiteral(KEYWELL_APP_DIR);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    // Another build's keywell, with this build's data: how a change moved the ratios.
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : appDir + u"keywell"_s;

    // The program, its data and a learner who signed in before, so that the
    // dialog offers that name and Enter signs in.
    QTemporaryDir folder;
    for (const char* name : {"winwb86U.dat", "winwb98U.dat", "winqpU.dat"}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(appDir + file, folder.filePath(file))) {
            std::fprintf(stderr, "%s is missing: build keywell first\n", name);
            return 1;
        }
    }
    if (!QFile::copy(program, folder.filePath(u"keywell"_s))) {
        std::fprintf(stderr, "%s is missing: build keywell first\n", qPrintable(program));
        return 1;
    }
    QFile::setPermissions(folder.filePath(u"keywell"_s), QFile::permissions(program));
    if (!copyTree(appDir + u"Data"_s, folder.filePath(u"Data"_s)) ||
        !QDir(folder.path()).mkpath(u"Users"_s)) {
        std::fprintf(stderr, "the lessons could not be copied\n");
        return 1;
    }
    QFile(folder.filePath(u"Users/bench.tcfg"_s)).open(QIODevice::WriteOnly);
    if (!statsFile.isEmpty() &&
        (!QDir(folder.path()).mkpath(u"Users/bench"_s) ||
         !QFile::copy(statsFile, folder.filePath(u"Users/bench/统计.db"_s)))) {
        std::fprintf(stderr, "%s could not be copied\n", qPrintable(statsFile));
        return 1;
    }
    QFile config(folder.filePath(u"Config.ini"_s));
    if (!config.open(QIODevice::WriteOnly) || config.write("[Users]\r\nLastUserName=bench\r\n") < 0)
        return 1;
    config.close();

    QProcess server;
    const QString name = StartXvfb(server, QSize(1280, 1024));
    if (name.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not start (package xvfb)\n");
        return 1;
    }
    Display display(name);
    if (!display.IsValid()) {
        std::fprintf(stderr, "the X server lacks DAMAGE or a Return key\n");
        return 1;
    }

    std::vector<double> ours, bare, oursPss, barePss, signIn;
    int statsOpen = 0;
    // Alternate the two so that both see the same machine.
    for (int i = 0; i < runs; ++i) {
        const Sample a = measure(display, name, folder.filePath(u"keywell"_s), folder.path(), true);
        const Sample b = measure(display, name, build + u"bare_window"_s, folder.path(), false);
        if (a.ms == 0 || b.ms == 0) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        if (a.signInMs == 0) {
            std::fprintf(stderr, "keywell showed no main window after signing in\n");
            return 1;
        }
        ours.push_back(a.ms);
        bare.push_back(b.ms);
        oursPss.push_back(a.pssKiB);
        barePss.push_back(b.pssKiB);
        signIn.push_back(a.signInMs);
        statsOpen += a.statsOpen;
    }
    const double t = median(ours), tb = median(bare);
    const double m = median(oursPss), mb = median(barePss);
    const double s = median(signIn);
    std::printf("start-up to the sign-in dialog: keywell %.1f ms, bare Qt dialog %.1f ms: "
                "%.2fx (target: within 1.3x)\n",
                t, tb, t / tb);
    std::printf("proportional set size then: keywell %.1f MiB, bare Qt dialog %.1f MiB: "
                "%.2fx (target: within 1.5x)\n",
                m / 1024, mb / 1024, m / mb);
    std::printf("signing in to the main window painted: %.1f ms, %.2fx the bare dialog's "
                "start-up (target: under 1x)\n",
                s, s / tb);
    if (!statsFile.isEmpty())
        std::printf("with the statistics file %s (%.1f MB): the file open at the main window "
                    "in %d of %d starts (target: 0)\n",
                    qPrintable(QFileInfo(statsFile).fileName()),
                    double(QFileInfo(statsFile).size()) / 1e6, statsOpen, runs);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
