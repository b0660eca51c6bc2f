#pragma once

#include "classserver.h"
#include "classupload.h"

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

class Clock;
class ClassOutbox;
class WindowTimer;

// The program's side of a class: runs the statistics wrote are queued in
// the learner's folder at once and sent by a thread of their own, so a slow
// or dead server never holds up a key, a page turn or the end of a run. A
// send that fails is tried again every RetryMs; each kind of problem is told
// once, and told again only after a send went through.
class ClassLink final : public QObject
{
    Q_OBJECT

public:
    static constexpr int RetryMs = 30000;

    ClassLink(const ClassServer& server, const QString& outboxPath, Clock& clock);
    // Waits for a send under way; the connection gives up within seconds.
    ~ClassLink() override;

    const ClassServer& Server() const { return server; }

    // After each write of the statistics: the runs it wrote (with their ids).
    void Queue(const QList<StatsBatch>& written);
    // Sends what is ready now, instead of at the next retry.
    void SendNow();

    // Called on this object's thread with a message for the learner.
    std::function<void(const QString&)> onProblem;
    // Called on this object's thread after each send (tests wait on it).
    std::function<void(const ClassSendResult&)> onSent;

    // Runs the server has taken since the link was made.
    int Sent() const { return sent; }
    ClassProblem LastProblem() const { return last; }

private:
    void take(const ClassSendResult& result);
    void tell(ClassProblem problem, const QString& detail);

    ClassServer server;
    QString owner;
    std::unique_ptr<ClassOutbox> outbox;
    QThread thread;
    QObject* worker = nullptr; // lives on thread
    std::unique_ptr<WindowTimer> retry;
    int sent = 0;
    ClassProblem last = ClassProblem::None;
    ClassProblem told = ClassProblem::None;
};
