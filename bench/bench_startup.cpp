// Start-up: from starting keywell to its sign-in dialog appearing on an X
// display, against a bare Qt Widgets dialog started the same way, and the
// proportional set size of each at that moment. Both run on a private Xvfb
// from a temporary copy of the program folder; the median of several runs
// of each is compared. Prints the ratios of this run (targets: 1.3x time,
// 1.5x memory).
#include "support/xvfbserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

struct Sample
{
    double ms = 0;
    double pssKiB = 0;
};

double pssOf(qint64 pid)
{
    QFile f(u"/proc/%1/smaps_rollup"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').first().toDouble();
    return 0;
}

// Starts program and waits for the first window it maps on the display.
Sample measure(xcb_connection_t* c, const QString& display, const QString& program,
               const QString& folder)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    env.remove(u"WAYLAND_DISPLAY"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    Sample sample;
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    const int fd = xcb_get_file_descriptor(c);
    while (clock.elapsed() < 30000) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            pollfd pfd{fd, POLLIN, 0};
            poll(&pfd, 1, 1);
            continue;
        }
        const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        free(event);
        if (mapped) {
            sample.ms = double(clock.nsecsElapsed()) / 1e6;
            sample.pssKiB = pssOf(process.processId());
            break;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString build = QCoreApplication::applicationDirPath() + u'/';
    const QString appDir = QStringLiteral(KEYWELL_APP_DIR);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    QTemporaryDir folder;
    for (const char* name : {"keywell", "winwb86U.dat", "winwb98U.dat", "winqpU.dat"}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(appDir + file, folder.filePath(file))) {
            std::fprintf(stderr, "%s is missing: build keywell first\n", name);
            return 1;
        }
    }
    QFile::setPermissions(folder.filePath(u"keywell"_s), QFile::permissions(appDir + u"keywell"_s));

    QProcess server;
    const QString display = StartXvfb(server, QSize(1280, 1024));
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not start (package xvfb)\n");
        return 1;
    }
    const QByteArray name = display.toLatin1();
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(
        xcb_connect(name.constData(), nullptr), xcb_disconnect);
    if (xcb_connection_has_error(c.get())) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c.get(), screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c.get());

    std::vector<double> ours, bare, oursPss, barePss;
    // Alternate the two so that both see the same machine.
    for (int i = 0; i < runs; ++i) {
        const Sample a = measure(c.get(), display, folder.filePath(u"keywell"_s), folder.path());
        const Sample b = measure(c.get(), display, build + u"bare_window"_s, folder.path());
        if (a.ms == 0 || b.ms == 0) {
            std::fprintf(stderr, "a program showed no window\n");
            return 1;
        }
        ours.push_back(a.ms);
        bare.push_back(b.ms);
        oursPss.push_back(a.pssKiB);
        barePss.push_back(b.pssKiB);
    }
    const double t = median(ours), tb = median(bare);
    const double m = median(oursPss), mb = median(barePss);
    std::printf("start-up to the sign-in dialog: keywell %.1f ms, bare Qt dialog %.1f ms: "
                "%.2fx (target: within 1.3x)\n",
                t, tb, t / tb);
    std::printf("proportional set size then: keywell %.1f MiB, bare Qt dialog %.1f MiB: "
                "%.2fx (target: within 1.5x)\n",
                m / 1024, mb / 1024, m / mb);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
