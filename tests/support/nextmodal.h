#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

// Acts on the next modal dialog once it is up and active; gives up after
// five seconds. A dialog still open afterwards is cancelled.
inline void onNextModal(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (++*ticks > 500) timer->deleteLater();
        if (!w || !w->isVisible() || QApplication::activeWindow() != w) return;
        timer->stop();
        timer->deleteLater();
        act(w);
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
    });
    timer->start();
}
