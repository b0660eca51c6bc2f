/*
 * Keeps practice runs in a local outbox and sends them to the class server from a thread of its
 * own. Queue writes on the caller's thread; Sender, on the worker thread, opens its own outbox on
 * the same path and uploads from it. Each result is posted back to take, which runs on the link's
 * thread and starts or stops the retry timer.
 */
#include "classlink.h"

#include "classoutbox.h"
#include "common/clock.h"

#include <QUuid>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Lives on the link's thread: one upload at a time, and wakes that come in
// while one runs are folded into one more pass.
class Sender final : public QObject
{
public:
    Sender(const ClassServer& server, const QString& path, const QString& owner, QObject* link,
           std::function<void(const ClassSendResult&)> done)
        : server(server), path(path), owner(owner), link(link), done(std::move(done))
    {
    }

    void Wake()
    {
        // wanted stays true until a pass begins, so further wakes add no second call to the queue.
        if (wanted.exchange(true)) return;
        QMetaObject::invokeMethod(
            this, [this] { run(); }, Qt::QueuedConnection);
    }

private:
    void run()
    {
        // Cleared before the upload, not after it, so a run queued meanwhile gets another pass.
        wanted = false;
        if (stopping) return;
        if (!upload) {
            static std::atomic<int> counter{0};
            outbox = std::make_unique<ClassOutbox>(path, owner);
            upload = std::make_unique<ClassUpload>(*outbox, server,
                                                   u"keywell-class-%1"_s.arg(++counter));
        }
        const ClassSendResult result = upload->SendReady();
        // done is copied into the call, as Sender may be gone by the time it runs.
        QMetaObject::invokeMethod(
            link, [d = done, result] { d(result); }, Qt::QueuedConnection);
    }

public:
    // Passes asked for and not yet begun are skipped.
    std::atomic<bool> stopping{false};

    // Made and ended on the thread: the connections belong to it.
    void End()
    {
        upload.reset();
        outbox.reset();
    }

private:
    ClassServer server;
    QString path;
    QString owner;
    QObject* link;
    std::function<void(const ClassSendResult&)> done;
    std::unique_ptr<ClassOutbox> outbox;
    std::unique_ptr<ClassUpload> upload;
    std::atomic<bool> wanted{false};
};

} // namespace

ClassLink::ClassLink(const ClassServer& server, const QString& outboxPath, Clock& clock)
    : server(server), owner(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      outbox(std::make_unique<ClassOutbox>(outboxPath, owner))
{
    auto* s =
        new Sender(server, outboxPath, owner, this, [this](const ClassSendResult& r) { take(r); });
    // Sender is made without a parent, as Qt does not move an object that has one to another
    // thread.
    s->moveToThread(&thread);
    worker = s;
    retry = clock.MakeTimer([this] { SendNow(); });
    thread.setObjectName(u"keywell-class"_s);
    thread.start(QThread::LowPriority);
    // Runs left by an earlier program go as soon as the link is made.
    SendNow();
}

ClassLink::~ClassLink()
{
    auto* s = static_cast<Sender*>(worker);
    s->stopping = true;
    // Waits for a pass in progress; those still queued return at once because stopping is set
    // first.
    QMetaObject::invokeMethod(
        s,
        [s] {
            s->End();
            delete s;
        },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

void ClassLink::Queue(const QList<StatsBatch>& written)
{
    if (!outbox->Add(written, server.className)) {
        tell(ClassProblem::Local, outbox->Error());
        return;
    }
    // An unfinished run waits in the outbox without a wake of its own, and one wake serves all the
    // batches.
    for (const StatsBatch& b : written)
        if (b.run.finished) {
            SendNow();
            break;
        }
}

void ClassLink::SendNow()
{
    static_cast<Sender*>(worker)->Wake();
}

void ClassLink::take(const ClassSendResult& result)
{
    sent += result.sent;
    last = result.problem;
    if (result.problem == ClassProblem::None) {
        told = ClassProblem::None;
        retry->Stop();
    } else {
        tell(result.problem, result.detail);
        // A running timer is left alone, so another failure does not push the next try back.
        if (!retry->IsActive()) retry->Start(RetryMs);
    }
    if (onSent) onSent(result);
}

void ClassLink::tell(ClassProblem problem, const QString& detail)
{
    // A problem that repeats is told once; a pass without problems resets told, so the same one
    // can be told again later.
    if (problem == told) return;
    told = problem;
    if (onProblem) onProblem(ClassProblemText(problem, server, detail));
}
