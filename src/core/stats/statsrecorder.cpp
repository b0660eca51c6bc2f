/*
 * Turns keystroke outcomes into per-run rows and per-character and per-key counts, and hands them
 * to the store. Observe opens a batch at the end of pending, appends one sample per counted
 * attempt, and closes the batch when the run stops. Samples become counts later, in aggregate,
 * which Flush and KeepUnsaved call for a run under way and finish calls for an ending one. The
 * last element of pending belongs to the current run while recording is true, so that flag and the
 * list must change together. What Observe returns tells the caller how soon to call Flush.
 */
#include "statsrecorder.h"

#include "common/clock.h"
#include "stats/statsstore.h"
#include "typing/runoutcome.h"
#include "typing/typingrun.h"

StatsRecorder::StatsRecorder(StatsStore& store, Clock& clock) : store(store), clock(clock) {}

StatsRecorder::~StatsRecorder() = default;

bool StatsRecorder::HasPending() const
{
    return !samples.empty() || !pending.isEmpty();
}

int StatsRecorder::UnsavedRuns() const
{
    return HasPending() ? int(pending.size()) : 0;
}

StatsRecorder::Wanted StatsRecorder::Observe(const TypingRun& run, const RunOutcome& o)
{
    // Ticks and paint requests carry nothing to count.
    if (!o.keystroke && !o.stopped && !o.pauseDialog && !pausedAt) return Wanted::Nothing;
    Wanted wanted = Wanted::Nothing;
    const qint64 now = clock.SteadyMs();
    // While pausedAt is set, the early return above is bypassed, so the first outcome that finds
    // the run going again closes the pause, even if it carries no keystroke.
    if (o.pauseDialog && recording)
        pausedAt = now;
    else if (pausedAt && !run.IsPaused())
        endPause(now);

    if (o.keystroke) {
        if (o.keystroke->startedRun || !recording) {
            // A run that went without a stop reaching us stays unfinished.
            if (recording) finish(nullptr);
            begin(run, now);
        }
        keystroke(*o.keystroke, now);
        if (o.keystroke->pageTurned) {
            // The row gets interim figures here, so a flush in mid-run writes real values while
            // finished stays false.
            takeFigures(run);
            wanted = Wanted::FlushSoon;
        }
    }
    if (o.stopped && recording) {
        // A run stopped while still paused has its open pause counted first, because finish copies
        // pausedMs into the row.
        if (pausedAt) endPause(now);
        finish(&*o.stopped);
        wanted = Wanted::FlushNow;
    }
    return wanted;
}

void StatsRecorder::begin(const TypingRun& run, qint64 now)
{
    recording = true;
    runStarted = run.StartTime();
    steadyStart = now;
    base = run.RunStart();
    cells.clear();
    samples.clear();
    pausedMs = 0;
    pausedAt.reset();
    lastCommit = -1;
    untimedCell = -1;
    // With no context callback set, the defaults apply, and keyKind -1 turns key counting off.
    const StatsContext c = context ? context() : StatsContext{};
    keyKind = c.keyKind;
    StatsBatch batch;
    batch.run.start = runStarted;
    batch.run.end = runStarted;
    batch.run.lesson = c.lesson;
    batch.run.category = c.category;
    batch.run.viewMode = c.viewMode;
    batch.run.codeType = c.codeType;
    pending.append(batch);
}

void StatsRecorder::endPause(qint64 now)
{
    pausedMs += now - *pausedAt;
    pausedAt.reset();
}

void StatsRecorder::BeginCommit(int keys, qsizetype units, bool longWay)
{
    // Zero or negative values are ignored; units is a divisor in keystroke.
    if (keys > 0 && units > 0) inputCommit = InputCommit{keys, units, 0, longWay};
}

void StatsRecorder::EndCommit()
{
    inputCommit.reset();
}

void StatsRecorder::keystroke(const RunOutcome::Keystroke& k, qint64 now)
{
    // Undoing leaves the cell's marks in place, so typing it again is not a first attempt.
    if (k.kind == RunOutcome::Keystroke::Undone) return;
    if (inputCommit && k.kind == RunOutcome::Keystroke::Taken && !pending.isEmpty()) {
        // Shares that add up to the keys, like the time of a commit.
        InputCommit& c = *inputCommit;
        const qsizetype n = c.taken++;
        // Differences of running totals lose nothing to rounding: 4 keys over 3 units give 1, 1
        // and 2. A wrong character still uses up its share, though it is not credited.
        const qint64 share = qint64(c.keys) * (n + 1) / c.units - qint64(c.keys) * n / c.units;
        if (k.typed == k.target) {
            StatsCount& count = pending.last().chars[k.target];
            ++count.coded;
            count.codeKeys += share;
            count.longWay += c.longWay;
        }
    }
    const qsizetype at = k.cell - base;
    if (at < 0) return;
    // Grows by half the old size beyond what is needed, so long runs seldom reallocate: cell 10
    // with 8 entries gives 15. New entries are 0, meaning untouched.
    if (size_t(at) >= cells.size()) cells.resize(size_t(at) + 1 + cells.size() / 2, 0);
    quint8& state = cells[size_t(at)];
    const bool first = !(state & Attempted);
    const bool taken = k.kind == RunOutcome::Keystroke::Taken;
    quint8 flags = 0;
    if (taken) flags |= Commit;
    if (taken && !(state & Committed)) flags |= FirstCommit;
    if (first) flags |= First;
    if (first && taken && k.typed == k.target) flags |= Right;
    state |= Attempted | (taken ? Committed : 0);
    // A refused key at a cell already missed adds nothing.
    if (flags == 0) return;
    samples.push_back(Sample{now - steadyStart - pausedMs, at, k.target, flags});
}

void StatsRecorder::takeFigures(const TypingRun& run)
{
    StatsRun& r = pending.last().run;
    // The end is the start plus steady time, so a system clock changed during the run does not
    // distort its length.
    r.end = r.start.addMSecs(clock.SteadyMs() - steadyStart);
    r.characters = run.TypedCount();
    r.errors = run.TypedCount() - qint64(run.RightCount());
    r.backspaces = run.BackspaceCount();
    r.seconds = run.ElapsedSeconds();
    r.speed = run.CurrentSpeed();
    r.accuracy = run.Accuracy();
    r.pausedMs = pausedMs;
}

// Null means the run was cut off: the figures of its last page turn, if any, stay and finished
// remains false.
void StatsRecorder::finish(const RunOutcome::Stopped* stopped)
{
    StatsRun& r = pending.last().run;
    r.end = r.start.addMSecs(clock.SteadyMs() - steadyStart);
    r.pausedMs = pausedMs;
    if (stopped) {
        r.characters = stopped->characters;
        r.errors = stopped->characters - qint64(stopped->right);
        r.backspaces = stopped->backspaces;
        r.seconds = stopped->seconds;
        r.speed = stopped->speed;
        r.accuracy = stopped->accuracy;
        r.finished = true;
        r.completed = stopped->textEnd;
    }
    // Must come before the next begin, which clears the samples and appends another batch.
    aggregate();
    recording = false;
    cells.clear();
    cells.shrink_to_fit();
}

// Can run several times in one run: lastCommit and untimedCell carry over, so an interval may span
// a flush.
void StatsRecorder::aggregate()
{
    if (samples.empty() || pending.isEmpty()) return;
    StatsBatch& batch = pending.last();
    auto countOf = [&](char16_t target) -> StatsCount& { return batch.chars[target]; };
    auto keyOf = [&](char16_t target) -> StatsCount* {
        if (keyKind < 0) return nullptr;
        const char16_t key = StatsKeyOf(keyKind, target);
        return key ? &batch.keys[StatsKeyId(keyKind, key)] : nullptr;
    };
    for (size_t i = 0; i < samples.size();) {
        const Sample& s = samples[i];
        if (!(s.flags & Commit)) {
            // A refused first attempt: met and missed, no time of its own.
            StatsCount& c = countOf(s.target);
            ++c.typed;
            ++c.missed;
            if (StatsCount* k = keyOf(s.target)) {
                ++k->typed;
                ++k->missed;
            }
            ++i;
            continue;
        }
        // Cells committed in the same millisecond came in one input-method
        // commit: they share the time since the commit before.
        size_t end = i + 1;
        while (end < samples.size() && (samples[end].flags & Commit) && samples[end].at == s.at)
            ++end;
        const qint64 group = qint64(end - i);
        const qint64 interval = lastCommit >= 0 ? s.at - lastCommit : -1;
        for (size_t j = i; j < end; ++j) {
            const Sample& m = samples[j];
            StatsCount& c = countOf(m.target);
            StatsCount* k = keyOf(m.target);
            if (m.flags & First) {
                ++c.typed;
                if (!(m.flags & Right)) ++c.missed;
                if (k) {
                    ++k->typed;
                    if (!(m.flags & Right)) ++k->missed;
                }
            }
            // The first commit has no interval. Its cell is remembered, so that if it is undone
            // and taken again it can still count once as timed.
            if (interval < 0) {
                if (m.flags & FirstCommit) untimedCell = m.cell;
                continue;
            }
            // A cell counts once among the timed ones, however often it was
            // taken; every take adds its time.
            const bool newCell = (m.flags & FirstCommit) || m.cell == untimedCell;
            if (m.cell == untimedCell) untimedCell = -1;
            const qint64 n = qint64(j - i);
            // Splits the interval without losing milliseconds: 100 ms over 3 cells gives 33, 33
            // and 34.
            const qint64 share = interval * (n + 1) / group - interval * n / group;
            c.timed += newCell;
            c.totalMs += share;
            if (k) {
                k->timed += newCell;
                k->totalMs += share;
            }
        }
        lastCommit = s.at;
        i = end;
    }
    // Emptied so that no sample is counted twice by a later call.
    samples.clear();
}

bool StatsRecorder::Flush()
{
    if (recording) aggregate();
    if (pending.isEmpty()) return true;
    if (!store.Write(pending)) {
        if (!retry) retry = clock.MakeTimer([this] { Flush(); });
        // On failure pending stays whole, and later samples are added to its last batch. No retry
        // starts once closing is set.
        if (!closing && !retry->IsActive()) retry->Start(RetryMs);
        return false;
    }
    if (retry) retry->Stop();
    // Called before the list is cut down, while it still holds the counts and the ids the store
    // filled in.
    if (written) written(pending);
    // Written: the counts start again from nothing; the run under way keeps
    // its row (now with an id) for the next write.
    if (recording) {
        // The store adds counts to those of the day, so keeping them here would count them twice
        // at the next write.
        StatsBatch current = pending.last();
        current.chars.clear();
        current.keys.clear();
        pending = {current};
    } else {
        pending.clear();
    }
    return true;
}

bool StatsRecorder::KeepUnsaved()
{
    if (recording) aggregate();
    if (pending.isEmpty()) return true;
    if (!store.WriteJournal(pending)) return false;
    if (written) written(pending);
    // The run under way, if any, is in the journal as it stands now.
    pending.clear();
    // With the batch gone, recording must end too; a further keystroke would open a new run.
    recording = false;
    return true;
}

bool StatsRecorder::FlushAtClose(int waitMs)
{
    // Set before Flush, so that a failure does not start the timer again.
    closing = true;
    if (retry) retry->Stop();
    // The store remembers the timeout even while its file is closed and uses it on opening. It
    // goes back to 0 below, so later calls do not wait on a lock.
    store.SetBusyTimeout(waitMs);
    const bool written = Flush();
    store.SetBusyTimeout(0);
    return written;
}
