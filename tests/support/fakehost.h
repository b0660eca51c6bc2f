/*
 * Drives a TypingRun with no window: each RunOutcome the run returns is played into counters,
 * flags and lists that a test can inspect. Play hands the answers to pauses, test-over dialogs and
 * lesson changes back to the run and plays what comes out of that too, so one key can set off a
 * nested chain of outcomes. The clock below stands still until its time is assigned.
 */
#pragma once

#include "results/testoverinfo.h"
#include "typing/commands.h"
#include "typing/runqueries.h"
#include "typing/typingrun.h"

#include <QMap>
#include <QStringList>
#include <functional>

// Stands where the view stands: answers the run's questions, acts on what
// the run reports as the view does, records it, and answers the dialogs as
// told.
class FakeHost : public RunQueries
{
public:
    int repaints = 0;
    int panelRepaints = 0;
    int sounds = 0;
    int pauseDialogs = 0;
    bool timerOn = false;
    bool pointerHidden = false;
    bool tipsRotating = true;
    QStringList messages;
    KeyState keys;
    bool capsLock = false;

    // Given to FinishTestOver for each dialog; duringTestOver runs before that and can still
    // change it.
    int dialogResult = TestOverEnd;
    QList<TestOverInfo> dialogs;
    QString collectedInDialog;
    std::function<void()> duringPause;
    std::function<void()> duringTestOver;

    struct Record
    {
        QString type;
        RunResult result;
    };
    QList<Record> records;

    // Play takes from the front; an empty list also makes IsLastLesson true.
    QStringList course; // lessons after the current one
    QStringList opened;
    std::function<bool(const QString&)> openLesson;
    int random = 0;

    KeyState KeyboardState() const override { return keys; }
    bool CapsLockOn() const override { return capsLock; }
    bool IsLastLesson() const override { return course.isEmpty(); }
    // Clamped into the asked range: with random at 0, a call for 1 to 5 returns 1.
    int RandomBetween(int low, int high) override { return qBound(low, random, high); }

    // Sees every outcome first, as the view's statistics recorder does.
    std::function<void(TypingRun&, const RunOutcome&)> observe;

    // The view's order: simple effects first, then the dialogs, the next
    // lesson and the record.
    void Play(TypingRun& run, const RunOutcome& o)
    {
        if (observe) observe(run, o);
        if (o.pointer != RunOutcome::Pointer::Keep)
            pointerHidden = o.pointer == RunOutcome::Pointer::Hide;
        if (!o.information.isEmpty()) messages << o.information;
        sounds += o.errorSound;
        repaints += o.repaint;
        panelRepaints += o.repaintInfoPanel;
        if (o.timer != RunOutcome::Timer::Keep) timerOn = o.timer == RunOutcome::Timer::Start;
        if (o.tips != RunOutcome::Tips::Keep) tipsRotating = o.tips == RunOutcome::Tips::Rotate;
        if (o.pauseDialog) {
            ++pauseDialogs;
            if (duringPause) duringPause();
            Play(run, run.ResumeRun());
        }
        if (o.testOver) {
            dialogs << *o.testOver;
            if (o.testOver->collectWrongChars) collectedInDialog = o.testOver->collectWrongChars();
            if (duringTestOver) duringTestOver();
            Play(run, run.FinishTestOver(dialogResult));
        }
        if (o.openNextLesson) {
            const QString next = course.isEmpty() ? QString() : course.takeFirst();
            if (!next.isEmpty()) opened << next;
            // Without a next lesson, or when openLesson is unset or returns false, the run carries
            // on with the current result. The path is listed in opened even if openLesson refuses
            // it.
            if (next.isEmpty() || !(openLesson && openLesson(next)))
                Play(run, run.ContinueAfterResult());
        }
        // Nested Play calls have added their records by now, so those stand before this outcome's
        // own.
        if (o.record) records << Record{o.record->type, o.record->result};
    }

    void Type(TypingRun& run, QStringView keys)
    {
        // Goes by UTF-16 unit, so a character outside the basic plane arrives as two calls.
        for (const QChar c : keys)
            Play(run, run.TypeChar(c.unicode()));
    }
};

class FakeClock : public Clock
{
public:
    QDateTime now = QDateTime(QDate(2016, 5, 1), QTime(12, 30, 0));
    QDateTime Now() const override { return now; }
    // Taken from the same field as Now, so adding 5 seconds to now adds 5000 here.
    qint64 SteadyMs() const override { return now.toMSecsSinceEpoch(); }
};
