#pragma once

#include "common/chardata.h"
#include "common/clock.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "results/testrecord.h"
#include "typing/pagelayout.h"
#include "typing/runoutcome.h"
#include "typing/runqueries.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class CCodeDict;
class KeyboardModel;
struct DT;

// Whether a key's character is a keystroke of the run: Enter and Tab are,
// other control characters (Delete, Escape, Ctrl+letter) are not. Backspace
// has its own call.
bool IsTypedCharacter(char16_t ch);

// The figures of a stopped run are the record the test records store.
using RunResult = TestRecord;

// The practice settings the run reads.
struct RunOptions
{
    bool soundTip = true;
    bool testModeRandomPage = true;
    bool saveCaretPos = true;
    bool codeUpperCase = true;
};

// One lesson as a row of cells and the typing run over it: judging each
// keystroke by the category's rules, the counters and the clock, pages and
// the caret, the focus word with its codes, and the keyboard's guidance.
// The view owns it, forwards its events, acts on the outcome each call
// returns and paints what it holds.
class TypingRun final
{
public:
    static constexpr int MaxSeconds = 356399; // 99:59:59
    static constexpr int NoPosition = -1;

    explicit TypingRun(RunQueries* queries = nullptr, const Clock* clock = nullptr);
    ~TypingRun();
    TypingRun(const TypingRun&) = delete;
    TypingRun& operator=(const TypingRun&) = delete;

    void SetQueries(RunQueries* queries);
    void SetClock(const Clock* clock);
    void SetOptions(const RunOptions& options) { this->options = options; }
    const RunOptions& Options() const { return options; }
    // The current lesson category (0 to 10).
    void SetCategory(int category) { this->category = category; }
    int Category() const { return category; }
    // The lookup dictionary, or none.
    void SetDictionary(const CCodeDict* dict) { this->dict = dict; }
    const CCodeDict* Dictionary() const { return dict; }

    PageLayout& Layout() { return layout; }
    const PageLayout& Layout() const { return layout; }

    // --- the lesson -------------------------------------------------------
    // Cells from decoded lesson text; positions go to the first cell and the
    // blank is measured for the text's language. False for an empty text or
    // when memory runs out.
    bool BuildCells(QStringView text);
    // BuildCells and Paginate on a fresh lesson; nothing stays on failure.
    bool LoadText(QStringView text);
    // A lesson whose cells (count of them and the terminator) were made and
    // laid out elsewhere, on a layout of this one's geometry: positions go to
    // the first cell, as after LoadText.
    void AdoptLesson(CellBuffer fresh, qsizetype count, TextLanguage textLanguage,
                     std::vector<qsizetype> pageStarts);
    // Forgets the lesson: cells, pages, positions, counters, codes, samples.
    void DropLesson();
    bool HasLesson() const { return cells != nullptr; }
    const CHARDATA* Cells() const { return cells.get(); }
    qsizetype TextLength() const { return textLength; }
    TextLanguage Language() const { return language; }

    // --- positions (cell indices; NoPosition without a lesson) ------------
    qsizetype RunStart() const { return runStart; }
    qsizetype Caret() const { return caret; }
    qsizetype FocusStart() const { return focusStart; }
    qsizetype FocusEnd() const { return focusEnd; }
    qsizetype PageStart() const { return pageStart; }
    qsizetype PageEnd() const { return pageEnd; }
    qsizetype TextEnd() const { return HasLesson() ? textLength : NoPosition; }
    int CurrentPage() const { return currentPage; }
    int PageCount() const { return layout.PageCount(); }

    // --- layout and pages -------------------------------------------------
    // The geometry of a view mode; keyboardKind is the kind to show in mode
    // 0 (after the number-key substitution) or -1. The keyboard is replaced
    // and the key guidance refreshed.
    void ApplyViewMode(int mode, QSize client, int keyboardKind, int digitWidth = 0);
    KeyboardModel* Keyboard() const { return keyboard.get(); }
    bool Paginate();
    // Paginate and show the caret's page after the layout changed; when
    // memory runs out, a running run stops quietly and the lesson is dropped
    // (HasLesson tells).
    [[nodiscard]] RunOutcome Relayout();
    // Relayout in steps, for a lesson too long to lay out at once: the page
    // from the first cell of the one shown is placed at once and shown, the
    // new pages are found a slice at a time by ContinueRelayout without
    // touching it, and the last step puts them in and shows the caret's
    // page. The run goes on meanwhile; a page turn, by typing or by a
    // command, finishes the relayout first. Afterwards only the page shown
    // has its cells placed: each page is placed as it is turned to.
    [[nodiscard]] RunOutcome BeginRelayout();
    // Walks at least most cells of the text further.
    [[nodiscard]] RunOutcome ContinueRelayout(qsizetype most);
    bool IsRelayingOut() const { return relayingOut; }
    enum PageCommand
    {
        FirstPage = -1,
        PreviousPage = -2,
        NextPage = -3,
        LastPage = -4
    };
    [[nodiscard]] RunOutcome GoToPage(int page, int offset, bool moveCaret);
    // Where a freshly loaded lesson starts: the first page when it is read
    // from its start (firstReading), else a random page in a test with
    // random pages, else the saved page (and offset with saveCaretPos) when
    // restorePlace, else the first page.
    [[nodiscard]] RunOutcome PlaceAfterLoad(bool restorePlace, int savedPage, int savedOffset,
                                            bool firstReading = false);
    [[nodiscard]] RunOutcome RandomPage();
    [[nodiscard]] RunOutcome CaretToPageStart();

    // --- the run ----------------------------------------------------------
    [[nodiscard]] RunOutcome TypeChar(char16_t ch);
    [[nodiscard]] RunOutcome TypeBackspace();
    [[nodiscard]] RunOutcome OnSecondTick();
    // Holds the clock and asks for the pause dialog; ResumeRun when it
    // closes (nothing then if the run was stopped meanwhile).
    [[nodiscard]] RunOutcome PauseRun();
    [[nodiscard]] RunOutcome ResumeRun();
    // With showResult the figures stay until FinishTestOver takes the
    // dialog's result (TestOverResult).
    [[nodiscard]] RunOutcome StopRun(bool showResult);
    [[nodiscard]] RunOutcome FinishTestOver(int result);
    [[nodiscard]] RunOutcome ContinueAfterResult();

    bool IsRunning() const { return running; }
    bool IsPaused() const { return paused; }
    quint32 RightCount() const { return rightCount; }
    quint32 WrongChineseCount() const { return wrongChineseCount; }
    quint32 BackspaceCount() const { return backspaceCount; }
    qint32 ElapsedSeconds() const { return elapsedSeconds; }
    qint32 CurrentSpeed() const { return currentSpeed; }
    qint32 BestSpeed() const { return bestSpeed; }
    const QList<quint16>& SpeedSamples() const { return speedSamples; }
    QDateTime StartTime() const { return startTime; }
    qsizetype TypedCount() const { return HasLesson() ? caret - runStart : 0; }
    // Right characters in percent of the typed ones, 0 when none was typed.
    double Accuracy() const;
    // "98.5 %", "100 %", "0 %".
    QString AccuracyText() const;
    // Typed share of the text from the run's start, 0 to 1.
    double Progress() const;
    QString CollectWrongChars() const;

    // --- focus, codes and the information panel --------------------------
    void FocusLookup();
    void UpdateKeyGuidance();
    int CodeCount() const { return codeCount; }
    const DT* Code(int i) const { return i >= 0 && i < codeCount ? codeList[size_t(i)] : nullptr; }
    std::array<QString, 6> StatusTexts() const;

private:
    RunOutcome takeOutcome() { return std::exchange(pending, RunOutcome{}); }
    void findCaretPage();
    // The relayout in steps: a slice further, or to its end. False when
    // memory ran out and the lesson was dropped.
    bool stepRelayout(qsizetype most);
    bool finishRelayout() { return !relayingOut || stepRelayout(textLength); }
    void stopRelayout();
    // Places the page shown when not every cell is.
    void placeShownPage();
    // The steps behind GoToPage, RandomPage, StopRun and ContinueAfterResult:
    // each adds to the outcome being gathered, so that another operation can
    // take one as part of its own.
    void turnPage(int page, int offset, bool moveCaret);
    void turnToRandomPage();
    void startRun();
    void endRun(bool showResult);
    void resumeAfterResult();
    int keyboardKind() const;
    bool isFocusValid() const;
    void resetCounters();
    void clearCodes();
    void playErrorSound();
    void keyTyped(char16_t ch);

    RunQueries defaultQueries;
    RunQueries* queries;
    const Clock* clock;
    RunOptions options;
    int category = CatChiTest;
    const CCodeDict* dict = nullptr;

    PageLayout layout;
    std::unique_ptr<KeyboardModel> keyboard;

    CellBuffer cells;
    qsizetype textLength = 0;
    TextLanguage language = TextLanguage::Other;

    qsizetype runStart = NoPosition;
    qsizetype caret = NoPosition;
    qsizetype focusStart = NoPosition;
    qsizetype focusEnd = NoPosition;
    qsizetype pageStart = NoPosition;
    qsizetype pageEnd = NoPosition;
    int currentPage = 0;

    bool running = false;
    bool paused = false;
    bool awaitingResult = false; // the test-finished dialog is up
    quint32 rightCount = 0;
    quint32 wrongChineseCount = 0;
    quint32 backspaceCount = 0;
    qint32 elapsedSeconds = 0;
    qint32 currentSpeed = 0;
    qint32 bestSpeed = 0;
    QList<quint16> speedSamples;
    QDateTime startTime;

    // What the call under way has to report.
    RunOutcome pending;

    // The relayout in steps under way: where its walk goes on and the pages
    // found so far.
    bool relayingOut = false;
    qsizetype relayoutNext = 0;
    std::vector<qsizetype> newStarts;
    // Every cell placed, not just the page shown.
    bool allPlaced = true;

    std::vector<const DT*> codeList;
    int codeCount = 0;
};
