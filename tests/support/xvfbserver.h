#pragma once

// Starts a private Xvfb on a display it picks itself, for the process tests
// and the start-up benchmark.

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The display (":N") once the server takes connections; empty when it
// cannot start. server owns the process.
inline QString StartXvfb(QProcess& server, const QSize& screen)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Xvfb writes the display number it chose to this descriptor.
    const int writeEnd = fds[1];
    server.setChildProcessModifier([writeEnd] {
        if (writeEnd != 3) {
            dup2(writeEnd, 3);
            close(writeEnd);
        }
    });
    server.setStandardErrorFile(QProcess::nullDevice());
    // -noreset: by default the server resets when its last client leaves and
    // drops whoever connects meanwhile; a program started again right after
    // its previous copy ended then dies for want of a display.
    server.start(u"Xvfb"_s, {u"-noreset"_s, u"-displayfd"_s, u"3"_s, u"-screen"_s, u"0"_s,
                             u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s,
                             u"tcp"_s});
    close(fds[1]);
    QByteArray number;
    if (server.waitForStarted(5000)) {
        pollfd pfd{fds[0], POLLIN, 0};
        while (!number.endsWith('\n') && poll(&pfd, 1, 10000) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, n);
        }
    }
    close(fds[0]);
    return number.endsWith('\n') ? u':' + QString::fromLatin1(number.trimmed()) : QString();
}
