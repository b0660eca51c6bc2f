#pragma once

// A private X server for tests that start the real programs: each test gets
// its own display, runtime folder, home and program folder, so nothing is
// shared with the desktop, the real home or other tests running at the
// same time.

#include "privatehome.h"
#include "xvfbserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

class XvfbSession final
{
public:
    XvfbSession() = default;
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    ~XvfbSession()
    {
        for (QProcess* p : programs) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000)) server.kill();
            server.waitForFinished(5000);
        }
    }

    // Starts Xvfb on a free display and waits until it takes connections.
    bool Start(const QSize& screen = QSize(1024, 768))
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            return false;
        display = StartXvfb(server, screen);
        if (display.isEmpty()) return false;
        return runtime.isValid() && home.isValid() && folder.isValid();
    }

    QString Display() const { return display; }
    QString ProgramFolder() const { return folder.path() + u'/'; }
    QString Home() const { return home.path(); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        UsePrivateHome(env, home.path());
        env.insert(u"DISPLAY"_s, display);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        env.insert(u"KEYWELL_MESSAGES_TO_STDERR"_s, u"1"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        return env;
    }

    // Copies files from the built program folder into this session's own.
    bool CopyFromBuild(const QString& buildFolder, const QStringList& names)
    {
        for (const QString& name : names) {
            const QString target = folder.filePath(name);
            QFile::remove(target);
            if (!QFile::copy(buildFolder + name, target)) return false;
        }
        return true;
    }

    // Starts a program of the session's program folder; the session owns it.
    QProcess* Launch(const QString& name, const QStringList& arguments = {})
    {
        auto* p = new QProcess;
        programs << p;
        p->setProcessEnvironment(Environment());
        p->setWorkingDirectory(folder.path());
        p->start(folder.filePath(name), arguments);
        return p;
    }

    // Runs xdotool and returns its standard output, trimmed.
    QString Xdotool(const QStringList& arguments, int* exitCode = nullptr) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(u"xdotool"_s, arguments);
        p.waitForFinished(15000);
        if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // The X windows whose title is exactly title, waiting up to timeout for
    // at least one.
    QStringList WaitForWindows(const QString& title, int timeout = 30000) const
    {
        QStringList found;
        return QTest::qWaitFor([&] { return !(found = Windows(title)).isEmpty(); }, timeout)
                   ? found
                   : QStringList();
    }

    // True once no visible window has exactly this title.
    bool WaitForNoWindow(const QString& title, int timeout = 20000) const
    {
        return QTest::qWaitFor([&] { return Windows(title).isEmpty(); }, timeout);
    }

    // What rect shows once it holds still: two grabs in a row agree and
    // accept takes the picture. An empty image when that never happens.
    // With holdMs, the picture must stay the same that long: a window that
    // has not yet drawn over what another left on the screen is steady too.
    QImage WaitForSteadyGrab(const QRect& rect, const std::function<bool(const QImage&)>& accept,
                             int timeout = 20000, int holdMs = 0) const
    {
        QImage last, steady;
        QElapsedTimer since;
        const bool held = QTest::qWaitFor(
            [&] {
                const QImage now = Grab(rect);
                if (now.isNull() || now != last || !accept(now)) {
                    last = now;
                    since.start();
                    return false;
                }
                if (since.elapsed() >= holdMs) steady = now;
                return !steady.isNull();
            },
            timeout);
        return held ? steady : QImage();
    }

    // The window's picture once it has been drawn: steady and of more than
    // one colour.
    QImage WaitForSteadyPicture(const QString& id, int timeout = 20000) const
    {
        return WaitForSteadyGrab(
            Geometry(id), [](const QImage& image) { return Colours(image, 3) >= 3; }, timeout);
    }

    // How many colours image holds, counting no further than limit.
    static int Colours(const QImage& image, int limit)
    {
        QList<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!seen.contains(image.pixel(x, y))) {
                    seen.append(image.pixel(x, y));
                    if (seen.size() >= limit) return limit;
                }
        return int(seen.size());
    }

    QStringList Windows(const QString& title) const
    {
        const QString out =
            Xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, ExactPattern(title)});
        return out.split(u'\n', Qt::SkipEmptyParts);
    }

    // xdotool matches titles as extended regular expressions.
    static QString ExactPattern(const QString& title)
    {
        QString pattern = u"^"_s;
        for (QChar c : title) {
            if (u".[]()*+?{}|^$\\"_s.contains(c)) pattern += u'\\';
            pattern += c;
        }
        return pattern + u'$';
    }

    // What the screen shows inside rect (root coordinates), as the server has it.
    QImage Grab(const QRect& rect) const
    {
        const QByteArray name = display.toLatin1();
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(
            xcb_connect(name.constData(), nullptr), xcb_disconnect);
        if (xcb_connection_has_error(c.get())) return {};
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(c.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(rect.x()),
                          qint16(rect.y()), quint16(rect.width()), quint16(rect.height()), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
            xcb_get_image_reply(c.get(), cookie, nullptr), free);
        // Depth 24 comes as 32 bits a pixel, blue first: QImage's RGB32.
        if (!reply || reply->depth != 24 ||
            xcb_get_image_data_length(reply.get()) != rect.width() * rect.height() * 4)
            return {};
        const QImage view(xcb_get_image_data(reply.get()), rect.width(), rect.height(),
                          QImage::Format_RGB32);
        return view.copy();
    }

    // Left, top, width and height of window id.
    QRect Geometry(const QString& id) const
    {
        const QString out = Xdotool({u"getwindowgeometry"_s, u"--shell"_s, id});
        QRect r;
        for (const QString& line : out.split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            const QString key = line.left(eq);
            const int v = line.mid(eq + 1).toInt();
            if (key == u"X") r.moveLeft(v);
            if (key == u"Y") r.moveTop(v);
            if (key == u"WIDTH") r.setWidth(v);
            if (key == u"HEIGHT") r.setHeight(v);
        }
        return r;
    }

    // Of the given windows (xdotool's decimal ids), the one highest in the
    // stacking order.
    QString TopWindow(const QStringList& ids) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(u"xwininfo"_s, {u"-root"_s, u"-children"_s});
        p.waitForFinished(15000);
        // xwininfo lists the children top first.
        const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
        for (const QString& line : lines) {
            const QString first = line.trimmed().section(u' ', 0, 0);
            for (const QString& id : ids)
                if (first == u"0x"_s + QString::number(id.toULongLong(), 16)) return id;
        }
        return {};
    }

private:
    QProcess server;
    QString display;
    QTemporaryDir runtime;
    QTemporaryDir home;
    QTemporaryDir folder;
    QList<QProcess*> programs;
};
