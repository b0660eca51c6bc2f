#pragma once

#include "stats/statsfigures.h"
#include "typing/runoutcome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Clock;
class StatsStore;
class TypingRun;
class WindowTimer;

// Where a run is typed, as its row keeps it; asked when a run starts.
struct StatsContext
{
    QString lesson;
    int category = 0;
    int viewMode = 0;
    CodeType codeType = CodeType::Wubi86;
    int keyKind = -1; // 0 or 1 in the English and number key drills: keys are counted
};

// Counts what the learner types for the learning statistics. The view hands
// it every outcome of the typing run, in the order the calls were made and
// before acting on it; a keystroke only appends a sample to a buffer. The
// buffer goes to the store, in one transaction, when Flush is called: the
// view does that soon after a page turn and at once when a run stops.
class StatsRecorder final
{
public:
    enum class Wanted
    {
        Nothing,
        FlushSoon, // a page was turned
        FlushNow   // a run stopped
    };

    // A write that fails is tried again this often, so the runs reach the
    // file soon after another program lets it go, with no run needed to end.
    static constexpr int RetryMs = 5000;
    // How long the last write waits for another program's lock.
    static constexpr int CloseWaitMs = 2000;

    StatsRecorder(StatsStore& store, Clock& clock);
    ~StatsRecorder();

    std::function<StatsContext()> context;
    // After each write that went through, to the file or to its journal:
    // the batches it wrote, each run with its id in the file, 0 for a run
    // the file has not had yet (a class queues them to send).
    std::function<void(const QList<StatsBatch>&)> written;

    Wanted Observe(const TypingRun& run, const RunOutcome& outcome);
    // The keystrokes observed between these came from one input-method
    // commit of `units` code units that took `keys` keys: the cells it
    // fills right count their share of the keys, and as typed the long way
    // when longWay.
    void BeginCommit(int keys, qsizetype units, bool longWay);
    void EndCommit();
    // Writes what has been counted; on failure it is kept, tried again every
    // RetryMs until a write succeeds, and the store's Error() tells why.
    bool Flush();
    // The last write, as the program closes: waits up to waitMs for a lock
    // to go, and tries no more after. False when runs are still unsaved.
    bool FlushAtClose(int waitMs = CloseWaitMs);
    // After a last write that failed: keeps the unsaved runs in the store's
    // journal, to be added to the file at its next use. False when even
    // the journal cannot be written; the runs are then still unsaved.
    bool KeepUnsaved();
    bool HasPending() const;
    // The runs counted and not yet written, the one under way among them.
    int UnsavedRuns() const;

private:
    enum SampleFlag : quint8
    {
        Commit = 1,      // a cell was taken: the time since the commit before belongs to it
        First = 2,       // the first attempt at its cell
        Right = 4,       // ... and it was right
        FirstCommit = 8, // the first time its cell was taken
    };
    struct Sample
    {
        qint64 at;      // milliseconds of the run's own time, pauses left out
        qsizetype cell; // from the run's first cell
        char16_t target;
        quint8 flags;
    };
    enum CellState : quint8
    {
        Attempted = 1,
        Committed = 2,
    };

    void begin(const TypingRun& run, qint64 now);
    void finish(const RunOutcome::Stopped* stopped);
    void keystroke(const RunOutcome::Keystroke& k, qint64 now);
    void endPause(qint64 now);
    void takeFigures(const TypingRun& run);
    void aggregate();

    StatsStore& store;
    Clock& clock;
    std::unique_ptr<WindowTimer> retry; // made at the first failed write
    bool closing = false;

    bool recording = false;
    QDateTime runStarted;
    qint64 steadyStart = 0;
    qsizetype base = 0; // the run's first cell
    int keyKind = -1;
    std::vector<quint8> cells;
    std::vector<Sample> samples;
    qint64 pausedMs = 0;
    std::optional<qint64> pausedAt;
    qint64 lastCommit = -1; // run time of the last commit, -1 before the first
    struct InputCommit
    {
        int keys = 0;
        qsizetype units = 0;
        qsizetype taken = 0; // units typed so far
        bool longWay = false;
    };
    std::optional<InputCommit> inputCommit;
    qsizetype untimedCell = -1; // the run's first cell taken has no time before it

    // Runs counted but not yet written; the run under way is the last one
    // while recording.
    QList<StatsBatch> pending;
};
