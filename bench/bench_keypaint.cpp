// Key press to pixels: on a private Xvfb, XTest presses a key for the focused
// window and XDamage reports when the window's pixels first change. keywell's
// typing view (an English test lesson) against a bare QLineEdit, the same
// keys for both, alternating in rounds so both see the same machine. Prints
// the medians and their ratio (target: at most 0.75x the bare QLineEdit).
// Usage: bench_keypaint [keys per program, default 200] [program folder]
#include "common/inifile.h"
#include "support/xvfbserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int RoundKeys = 25;

struct X
{
    Display* d = nullptr;
    int damageEvent = 0;
    Atom netName = 0;
    Atom utf8 = 0;

    // The next event within ms; false on time-out.
    bool next(XEvent& e, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!XPending(d)) {
            const qint64 left = ms - t.elapsed();
            if (left <= 0) return false;
            pollfd pfd{ConnectionNumber(d), POLLIN, 0};
            poll(&pfd, 1, int(left));
        }
        XNextEvent(d, &e);
        return true;
    }

    QString name(Window w)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        QString result;
        if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            result = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
            XFree(data);
        }
        return result;
    }

    // The first top-level mapped from now on whose title starts with prefix.
    Window waitForWindow(const QString& prefix, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        XEvent e;
        while (t.elapsed() < ms) {
            if (!next(e, 100)) continue;
            if (e.type != MapNotify) continue;
            // The title may come a moment after the map.
            for (int i = 0; i < 50; ++i) {
                const QString title = name(e.xmap.window);
                if (title.startsWith(prefix)) return e.xmap.window;
                if (!title.isEmpty()) break;
                XSync(d, False);
                poll(nullptr, 0, 10);
            }
        }
        return 0;
    }

    void key(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(d, sym);
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        XFlush(d);
    }

    // Waits until the window has shown no new pixels for quietMs.
    void settle(Damage damage, int quietMs)
    {
        XEvent e;
        XDamageSubtract(d, damage, None, None);
        XFlush(d);
        while (next(e, quietMs))
            if (e.type == damageEvent + XDamageNotify) XDamageSubtract(d, damage, None, None);
    }
};

// Presses the keys one by one into window; for each, the time from sending
// the press to the window's first damage, in ms.
std::vector<double> pressKeys(X& x, Window window, Damage damage, const std::vector<KeySym>& keys)
{
    std::vector<double> times;
    for (const KeySym sym : keys) {
        const KeyCode code = XKeysymToKeycode(x.d, sym);
        x.settle(damage, 40);
        QElapsedTimer t;
        t.start();
        XTestFakeKeyEvent(x.d, code, True, 0);
        XFlush(x.d);
        XEvent e;
        bool damaged = false;
        while (!damaged && x.next(e, 2000))
            damaged = e.type == x.damageEvent + XDamageNotify &&
                      reinterpret_cast<XDamageNotifyEvent&>(e).drawable == window;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        XTestFakeKeyEvent(x.d, code, False, 0);
        XFlush(x.d);
        if (!damaged) {
            std::fprintf(stderr, "a key press showed nothing\n");
            return {};
        }
        times.push_back(ms);
    }
    return times;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Program
{
    QProcess process;
    Window window = 0;
    Damage damage = 0;
};

QProcessEnvironment environment(const QString& display, const QString& runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.remove(u"QT_IM_MODULE"_s);
    return env;
}

void watch(X& x, Program& p)
{
    XSetInputFocus(x.d, p.window, RevertToParent, CurrentTime);
    if (!p.damage) p.damage = XDamageCreate(x.d, p.window, XDamageReportNonEmpty);
    x.settle(p.damage, 300);
}

// A program folder of its own: the programs and dictionaries, one English
// test lesson and a learner signed in last who has it open.
bool prepareFolder(const QString& appDir, const QString& folder)
{
    const QString lesson = u"Data/英文测试/04.The Old Clock.txt"_s;
    QDir(folder).mkpath(u"Data/英文测试"_s);
    QDir(folder).mkpath(u"Users/bench"_s);
    for (const QString& file :
         {u"keywell"_s, u"winwb86U.dat"_s, u"winwb98U.dat"_s, u"winqpU.dat"_s, lesson})
        if (!QFile::copy(appDir + file, folder + u'/' + file)) {
            std::fprintf(stderr, "%s is missing: build keywell first\n", qPrintable(file));
            return false;
        }
    QFile::setPermissions(folder + u"/keywell"_s, QFile::permissions(appDir + u"keywell"_s));
    IniFile::WriteString(folder + u"/Config.ini"_s, u"Users", u"LastUserName", u"bench"_s);
    const QString settings = folder + u"/Users/bench.tcfg"_s;
    IniFile::WriteString(settings, u"ItemInfo", u"FileName",
                         u"Data\\英文测试\\04.The Old Clock.txt"_s);
    IniFile::WriteString(settings, u"ItemInfo", u"EntryIndex", u"9"_s);
    // From the first page, so that the keys stay within the lesson.
    IniFile::WriteString(settings, u"TestExercise", u"TestModeRandomPage", u"0"_s);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString build = QCoreApplication::applicationDirPath() + u'/';
    const QString appDir = argc > 2 ? QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + u'/'
                                    : QStringLiteral(KEYWELL_APP_DIR);
    const int count = argc > 1 ? std::max(RoundKeys, atoi(argv[1])) : 200;

    QTemporaryDir folder, runtime;
    if (!prepareFolder(appDir, folder.path())) return 1;

    QProcess server;
    const QString display = StartXvfb(server, QSize(1280, 1024));
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb could not start (package xvfb)\n");
        return 1;
    }
    X x;
    x.d = XOpenDisplay(display.toLatin1().constData());
    int damageError = 0, major = 0, minor = 0;
    if (!x.d || !XDamageQueryExtension(x.d, &x.damageEvent, &damageError) ||
        !XTestQueryExtension(x.d, &damageError, &damageError, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks XDamage or XTest\n");
        return 1;
    }
    x.netName = XInternAtom(x.d, "_NET_WM_NAME", False);
    x.utf8 = XInternAtom(x.d, "UTF8_STRING", False);
    XSelectInput(x.d, DefaultRootWindow(x.d), SubstructureNotifyMask);
    XSync(x.d, False);
    const QProcessEnvironment env = environment(display, runtime.path());

    Program ours;
    ours.process.setProcessEnvironment(env);
    ours.process.setWorkingDirectory(folder.path());
    ours.process.start(folder.filePath(u"keywell"_s), {});
    const Window login = x.waitForWindow(u"青禾键苑 - 用户登录"_s);
    if (!login) {
        std::fprintf(stderr, "keywell showed no sign-in dialog\n");
        return 1;
    }
    XSetInputFocus(x.d, login, RevertToParent, CurrentTime);
    x.key(XK_Return);
    ours.window = x.waitForWindow(u"青禾键苑 - [ bench ]"_s);
    if (!ours.window) {
        std::fprintf(stderr, "keywell showed no main window\n");
        return 1;
    }
    Program bare;
    bare.process.setProcessEnvironment(env);
    bare.process.start(build + u"bare_lineedit"_s, {});
    bare.window = x.waitForWindow(u"bare_lineedit"_s);
    if (!bare.window) {
        std::fprintf(stderr, "bare_lineedit showed no window\n");
        return 1;
    }

    // Letters and spaces: in a test lesson every key is judged and shown,
    // right or wrong alike.
    const char* text = "the quick brown fox jumps over the lazy dog ";
    std::vector<double> a, b;
    for (int done = 0; done < count; done += RoundKeys) {
        std::vector<KeySym> keys;
        for (int i = done; i < done + RoundKeys; ++i) {
            const char c = text[size_t(i) % strlen(text)];
            keys.push_back(c == ' ' ? XK_space : KeySym(XK_a + (c - 'a')));
        }
        for (Program* p : {&ours, &bare}) {
            watch(x, *p);
            const std::vector<double> times = pressKeys(x, p->window, p->damage, keys);
            if (times.empty()) return 1;
            (p == &ours ? a : b).insert((p == &ours ? a : b).end(), times.begin(), times.end());
        }
    }
    const double ma = median(a), mb = median(b);
    std::printf("key press to pixels, %zu keys each: keywell %.2f ms (90%%: %.2f), bare QLineEdit "
                "%.2f ms (90%%: %.2f): %.2fx (target: at most 0.75x)\n",
                a.size(), ma, percentile(a, 0.9), mb, percentile(b, 0.9), ma / mb);

    for (Program* p : {&ours, &bare}) {
        p->process.kill();
        p->process.waitForFinished(5000);
    }
    XCloseDisplay(x.d);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
