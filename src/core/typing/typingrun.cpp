/*
 * Judges typed characters against the cells of a lesson, keeps the figures of the run and turns
 * pages as the caret moves. Public calls change the state and gather what they want of the screen
 * in pending, which takeOutcome hands back, so one call can report the effects of several private
 * steps. Text must be built and paged before keys are judged. The first key past the filters
 * starts the run, ticks sample its speed, and endRun prepares the result that FinishTestOver
 * answers. A new layout is paged either at once or in steps, with one placed page shown meanwhile.
 */
#include "typingrun.h"

#include "aids/keyboardmodel.h"
#include "dict/ccodedict.h"
#include "dict/punctuationkeys.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonchars.h"
#include "results/testoverinfo.h"
#include "results/testrecord.h"
#include "results/wrongchars.h"

#include <algorithm>
#include <new>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t Return = 13;
constexpr int StatusTextMax = 64;

bool isPrintableAscii(char16_t c)
{
    return c >= 32 && c <= 126;
}

} // namespace

bool IsTypedCharacter(char16_t ch)
{
    // Return and Tab are control characters themselves, so they are let through before the
    // category test, which drops the others, such as backspace (8) and escape (27).
    if (ch == Return || ch == u'\t') return true;
    return QChar::category(char32_t(ch)) != QChar::Other_Control;
}

TypingRun::TypingRun(RunQueries* queries, const Clock* clock)
    : queries(queries ? queries : &defaultQueries), clock(clock ? clock : &Clock::System())
{
    codeList.resize(16);
}

TypingRun::~TypingRun() = default;

void TypingRun::SetQueries(RunQueries* newQueries)
{
    queries = newQueries ? newQueries : &defaultQueries;
}

void TypingRun::SetClock(const Clock* newClock)
{
    clock = newClock ? newClock : &Clock::System();
}

int TypingRun::keyboardKind() const
{
    // A category out of range gets no keyboard instead of an index outside the table.
    if (category < 0 || category >= CategoryCount) return KbNone;
    return StandardLessonCategories()[size_t(category)].keyboardKind;
}

bool TypingRun::isFocusValid() const
{
    return HasLesson() && focusStart >= 0 && focusStart < textLength;
}

// --- the lesson ---------------------------------------------------------------

bool TypingRun::BuildCells(QStringView text)
{
    // The first pass only counts, the second writes. The extra cell is a zeroed terminator at
    // textLength, where the caret rests after the last character. Members change only once the
    // allocation has succeeded, so a failure here leaves the earlier cells in place.
    const qsizetype count = LessonChars(text);
    if (count == 0) return false;
    CellBuffer fresh = AllocateCells(count + 1);
    if (!fresh) return false;
    LessonChars(text, fresh.get());
    fresh[size_t(count)] = CHARDATA{};
    cells = std::move(fresh);
    textLength = count;
    language = TextLanguageOf(text);
    runStart = caret = focusStart = 0;
    focusEnd = 1;
    // The page bounds stay unset here: the text must still be paged before a page can be shown, as
    // LoadText does.
    pageStart = pageEnd = NoPosition;
    currentPage = 0;
    stopRelayout();
    layout.ClearPages();
    layout.MeasureBlank(language);
    return true;
}

bool TypingRun::LoadText(QStringView text)
{
    DropLesson();
    if (!BuildCells(text)) return false;
    if (!Paginate()) {
        DropLesson();
        return false;
    }
    currentPage = 0;
    // The entry after a page's start is its exclusive end. With starts 0, 300, 520 the first page
    // holds cells 0 to 299 and the second 300 to 519.
    pageStart = layout.PageStarts()[0];
    pageEnd = layout.PageStarts()[1];
    return true;
}

// Takes over cells and page starts made beforehand, so nothing here can fail for want of a page.
// The layout must hold at least two starts afterwards, because the first two are read unchecked.
// Setting allPlaced means that turning a page will not place these cells, so they must bring their
// positions along.
void TypingRun::AdoptLesson(CellBuffer fresh, qsizetype count, TextLanguage textLanguage,
                            std::vector<qsizetype> pageStarts)
{
    DropLesson();
    cells = std::move(fresh);
    textLength = count;
    language = textLanguage;
    runStart = caret = focusStart = 0;
    focusEnd = 1;
    layout.MeasureBlank(language);
    layout.SetPageStarts(std::move(pageStarts));
    allPlaced = true;
    currentPage = 0;
    pageStart = layout.PageStarts()[0];
    pageEnd = layout.PageStarts()[1];
}

void TypingRun::DropLesson()
{
    cells.reset();
    textLength = 0;
    language = TextLanguage::Other;
    runStart = caret = focusStart = focusEnd = pageStart = pageEnd = NoPosition;
    currentPage = 0;
    stopRelayout();
    layout.ClearPages();
    // The run is dropped without a word to the view. Callers that must report its end call endRun
    // first, while the language, the caret and the counters are still there.
    running = false;
    paused = false;
    resetCounters();
    clearCodes();
}

// Runs when a lesson is dropped or a result is answered, not when a run ends, so the figures can
// still be shown under the result dialog.
void TypingRun::resetCounters()
{
    backspaceCount = 0;
    rightCount = 0;
    wrongChineseCount = 0;
    elapsedSeconds = 0;
    currentSpeed = 0;
    bestSpeed = 0;
    speedSamples.clear();
}

void TypingRun::clearCodes()
{
    // Old entries stay in codeList; only the count is cleared. Check codeCount before reading an
    // entry.
    codeCount = 0;
}

// --- layout and pages -----------------------------------------------------

void TypingRun::ApplyViewMode(int mode, QSize client, int kbKind, int digitWidth)
{
    // A mode outside the range from LinePairs to Overlay counts as single-line, and only such a
    // mode has room for the keyboard picture. If Setup fails, keyboard stays null and the guidance
    // is skipped.
    const bool singleLine = mode < PageLayout::LinePairs || mode > PageLayout::Overlay;
    const bool withKeyboard = singleLine && kbKind >= 0;
    layout.ApplyViewMode(mode, client, withKeyboard);
    keyboard.reset();
    if (withKeyboard) {
        auto fresh = std::make_unique<KeyboardModel>();
        if (fresh->Setup(layout.KeyboardArea().ToQRect(), kbKind, digitWidth))
            keyboard = std::move(fresh);
    }
    UpdateKeyGuidance();
}

bool TypingRun::Paginate()
{
    // No lesson counts as success, so false means that paging a real text failed. A relayout in
    // steps is given up first, because its starts would be mixed with the new ones.
    if (!HasLesson()) return true;
    stopRelayout();
    allPlaced = true;
    return layout.Paginate(cells.get(), textLength, category);
}

void TypingRun::stopRelayout()
{
    relayingOut = false;
    relayoutNext = 0;
    newStarts = {};
}

RunOutcome TypingRun::BeginRelayout()
{
    if (!HasLesson()) return {};
    stopRelayout();
    relayingOut = true;
    // The page shown meanwhile: from where the one shown began, or, when a
    // run's caret falls past that, from the caret.
    qsizetype from = std::clamp<qsizetype>(pageStart, 0, textLength - 1);
    qsizetype end = layout.PlacePage(cells.get(), textLength, category, from);
    if (running && caret >= end && caret < textLength) {
        from = caret;
        end = layout.PlacePage(cells.get(), textLength, category, from);
    }
    pageStart = from;
    pageEnd = end;
    // Only the page just placed has positions in the new layout. From here on each page has to be
    // placed when it is shown, which placeShownPage does.
    allPlaced = false;
    if (isFocusValid()) FocusLookup();
    pending.repaint = true;
    return takeOutcome();
}

RunOutcome TypingRun::ContinueRelayout(qsizetype most)
{
    // A step of zero or less is raised to one, so that repeated calls get to the end of the text.
    if (relayingOut) stepRelayout(std::max<qsizetype>(most, 1));
    return takeOutcome();
}

bool TypingRun::stepRelayout(qsizetype most)
{
    try {
        // relayoutNext carries the place to go on from, and newStarts gathers the pages found so
        // far. The layout keeps its old starts until the whole text is done.
        relayoutNext =
            layout.FindPageStarts(cells.get(), textLength, category, relayoutNext, most, newStarts);
    } catch (const std::bad_alloc&) {
        // endRun reads the language, the caret and the counters, so it must come before DropLesson
        // resets them. After a false return the cells are gone and the caller must not touch them.
        stopRelayout();
        if (running) endRun(false);
        if (keyboard) keyboard->Clear();
        DropLesson();
        pending.repaint = true;
        return false;
    }
    if (relayoutNext < textLength) return true;
    relayingOut = false;
    layout.SetPageStarts(std::exchange(newStarts, {}));
    // The caret's page; a run ended at the text's end shows the last one.
    const std::vector<qsizetype>& starts = layout.PageStarts();
    // upper_bound finds the first start past the caret, and the page is the one before it. With
    // starts 0, 300, 520, caret 300 gives index 2, so page 1. A caret at the text's end, 520, is
    // first clamped to 519; otherwise it would give page 2, which has no end entry.
    const qsizetype at = std::clamp<qsizetype>(caret, 0, textLength - 1);
    currentPage = int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
    pageStart = starts[size_t(currentPage)];
    pageEnd = starts[size_t(currentPage) + 1];
    placeShownPage();
    // While a result is awaited the caret and runStart must stay, because CollectWrongChars reads
    // the cells between them.
    if (!running && caret < textLength && !awaitingResult)
        caret = runStart = focusStart = pageStart;
    if (isFocusValid()) FocusLookup();
    pending.repaint = true;
    return true;
}

void TypingRun::placeShownPage()
{
    // After a full Paginate or AdoptLesson there is nothing to do. After a relayout in steps only
    // the starts are known for pages not yet shown.
    if (!allPlaced && HasLesson() && pageStart >= 0)
        layout.PlacePage(cells.get(), textLength, category, pageStart);
}

RunOutcome TypingRun::Relayout()
{
    if (!HasLesson()) return {};
    if (!Paginate()) {
        if (running) endRun(false);
        if (keyboard) keyboard->Clear();
        DropLesson();
        pending.repaint = true;
        return takeOutcome();
    }
    findCaretPage();
    return takeOutcome();
}

void TypingRun::findCaretPage()
{
    if (!HasLesson() || PageCount() == 0 || caret < 0 || caret >= textLength) return;
    const std::vector<qsizetype>& starts = layout.PageStarts();
    const auto after = std::upper_bound(starts.begin(), starts.end(), caret);
    currentPage = int(after - starts.begin()) - 1;
    pageStart = starts[size_t(currentPage)];
    pageEnd = starts[size_t(currentPage) + 1];
    placeShownPage();
    if (!running) caret = runStart = focusStart = pageStart;
    FocusLookup();
    pending.repaint = true;
}

RunOutcome TypingRun::GoToPage(int page, int offset, bool moveCaret)
{
    turnPage(page, offset, moveCaret);
    return takeOutcome();
}

void TypingRun::turnPage(int page, int offset, bool moveCaret)
{
    // A page number means something only against the complete list of starts, so a relayout under
    // way is finished first; when that fails there is no page to turn to.
    if (!finishRelayout()) return;
    const int count = PageCount();
    if (!HasLesson() || count == 0) {
        pending.repaint = true;
        return;
    }
    switch (page) {
    case LastPage:
        page = count - 1;
        break;
    case NextPage:
        page = currentPage + 1;
        break;
    case PreviousPage:
        page = currentPage - 1;
        break;
    case FirstPage:
        page = 0;
        break;
    default:
        break;
    }
    // Going past either end stays on the last page there: of three pages, next from page 2 asks
    // for 3 and gets 2, previous from page 0 asks for -1 and gets 0.
    page = std::clamp(page, 0, count - 1);
    currentPage = page;
    pageStart = layout.PageStarts()[size_t(page)];
    pageEnd = layout.PageStarts()[size_t(page) + 1];
    placeShownPage();
    // Typing turns pages without this, since the caret is already on the new page and runStart
    // must keep marking where the run began. With it, an offset saved under another layout is held
    // inside the page: on cells 300 to 519, offset 250 becomes 219.
    if (moveCaret) {
        const qsizetype last = pageEnd - pageStart - 1;
        const qsizetype at = std::clamp<qsizetype>(offset, 0, last);
        caret = runStart = focusStart = pageStart + at;
    }
    FocusLookup();
    pending.repaint = true;
}

RunOutcome TypingRun::PlaceAfterLoad(bool restorePlace, int savedPage, int savedOffset,
                                     bool firstReading)
{
    // The first match wins: a first reading begins on the first page even in a test, and a random
    // test page goes before a saved place.
    if (firstReading)
        turnPage(FirstPage, 0, true);
    else if (IsTestCategory(category) && options.testModeRandomPage)
        turnToRandomPage();
    else if (restorePlace)
        turnPage(savedPage, options.saveCaretPos ? savedOffset : 0, true);
    else
        turnPage(FirstPage, 0, true);
    return takeOutcome();
}

RunOutcome TypingRun::RandomPage()
{
    turnToRandomPage();
    return takeOutcome();
}

void TypingRun::turnToRandomPage()
{
    if (!HasLesson() || PageCount() == 0) return;
    turnPage(queries->RandomBetween(0, PageCount() - 1), 0, true);
}

RunOutcome TypingRun::CaretToPageStart()
{
    if (!HasLesson() || pageStart < 0) return {};
    caret = runStart = focusStart = pageStart;
    FocusLookup();
    pending.repaint = true;
    return takeOutcome();
}

// --- the run ----------------------------------------------------------------

void TypingRun::playErrorSound()
{
    if (options.soundTip) pending.errorSound = true;
}

void TypingRun::keyTyped(char16_t ch)
{
    if (!keyboard) return;
    const KeyState state = queries->KeyboardState();
    keyboard->KeyTyped(ch, state.leftShift, state.rightShift);
}

RunOutcome TypingRun::TypeChar(char16_t ch)
{
    // The terminator is no cell to type into.
    if (!HasLesson() || caret < 0 || caret >= textLength) return {};
    if (!IsTypedCharacter(ch)) return {};
    const char16_t t = cells[size_t(caret)].target;
    // Return is taken only where the text itself has one; elsewhere it is ignored without a sound
    // and starts no run.
    if (t != Return && ch == Return) return {};
    // A character wider than the target is refused; a narrower one is taken.
    if (layout.CharWidth(ch) > layout.CharWidth(t) && ch != u' ') return {};
    // Noted before startRun sets running, for the keystroke report. A wrong key refused further
    // down has still started the clock.
    const bool starting = !running;
    if (starting) startRun();
    pending.pointer = RunOutcome::Pointer::Hide;
    // The judging below reads codeList, which must belong to the caret's cell.
    if (focusStart != caret) {
        focusStart = caret;
        FocusLookup();
    }

    if (category == CatZigen86 || category == CatZigen98) {
        char16_t expected;
        bool refuse;
        // The learner types the first letter of the target's code, not the target. If the code
        // begins with g, both g and G pass, because capitals from A to Y are lowered first.
        if (codeCount > 0 && codeList[0]) {
            expected = codeList[0]->ValueData()[0];
            if (ch >= u'A' && ch <= u'Y') ch = char16_t(ch + (u'a' - u'A'));
            if (ch > 127) {
                pending.pointer = RunOutcome::Pointer::Show;
                pending.information = u"在五笔字根练习下请将输入法切换为英文状态。"_s;
            }
            refuse = true;
        } else {
            expected = t;
            // Without a code the target itself is expected. A target that can be typed straight
            // from the keys holds the caret until it is right; any other takes the wrong character
            // as a mistake.
            refuse = isPrintableAscii(t) || t == Return;
        }
        if (ch == expected) {
            // The cell stores the target, not the code letter, so the comparison below counts it
            // as right.
            ch = t;
        } else {
            keyTyped(ch);
            playErrorSound();
            if (refuse) {
                pending.repaint = true;
                pending.keystroke = RunOutcome::Keystroke{.kind = RunOutcome::Keystroke::Refused,
                                                          .target = t,
                                                          .typed = ch,
                                                          .startedRun = starting,
                                                          .cell = caret};
                return takeOutcome();
            }
        }
    } else if (const int kind = keyboardKind(); kind == KbEnglish || kind == KbNumber) {
        // Same rule as above without codes: a wrong key at printable ASCII or Return leaves the
        // caret and the counters alone. Other targets fall through and the mistake is stored.
        // Categories with neither rule take a wrong character with no sound.
        if (ch != t) {
            keyTyped(ch);
            playErrorSound();
            if (isPrintableAscii(t) || t == Return) {
                pending.repaint = true;
                pending.keystroke = RunOutcome::Keystroke{.kind = RunOutcome::Keystroke::Refused,
                                                          .target = t,
                                                          .typed = ch,
                                                          .startedRun = starting,
                                                          .cell = caret};
                return takeOutcome();
            }
        }
    }

    CHARDATA& cell = cells[size_t(caret)];
    cell.typed = ch;
    if (ch == t)
        ++rightCount;
    else if (IsChineseChar(t))
        ++wrongChineseCount;
    // Filled in while caret still names the cell just typed; whether the page turned is added once
    // that is known.
    RunOutcome::Keystroke stroke{.kind = RunOutcome::Keystroke::Taken,
                                 .target = t,
                                 .typed = ch,
                                 .startedRun = starting,
                                 .cell = caret};
    ++caret;

    if (caret < textLength) {
        // Must be set before the page turns: turnPage without moveCaret and stepRelayout both look
        // up the codes at focusStart.
        focusStart = caret;
        if (caret < pageEnd) {
            FocusLookup();
            pending.repaint = true;
        } else if (relayingOut) {
            // The new pages decide which page the caret is on.
            if (!stepRelayout(textLength)) return takeOutcome();
            stroke.pageTurned = true;
        } else {
            turnPage(NextPage, 0, false);
            stroke.pageTurned = true;
        }
        pending.keystroke = stroke;
    } else {
        // Stored before endRun, so the last key's outcome carries both the keystroke and the
        // stopped run. The caret now equals textLength, which is how endRun knows the text was
        // finished.
        pending.keystroke = stroke;
        focusStart = focusEnd = NoPosition;
        clearCodes();
        if (keyboard) keyboard->Clear();
        pending.repaint = true;
        endRun(true);
    }
    return takeOutcome();
}

RunOutcome TypingRun::TypeBackspace()
{
    // Backspace goes back no further than where this run began; earlier cells were not counted in
    // it.
    if (!HasLesson() || !running || caret <= runStart) return {};
    pending.pointer = RunOutcome::Pointer::Hide;
    --caret;
    ++backspaceCount;
    focusStart = caret;
    FocusLookup();
    const CHARDATA& cell = cells[size_t(caret)];
    // Takes back what TypeChar counted for this cell. The typed character stays in the cell; the
    // caret alone decides which cells count as typed.
    if (cell.typed == cell.target) {
        if (rightCount > 0) --rightCount;
    } else if (IsChineseChar(cell.target)) {
        if (wrongChineseCount > 0) --wrongChineseCount;
    }
    const bool turn = caret < pageStart;
    // Copied because the page work below may free the cells along with the lesson, which would
    // leave the reference dangling.
    const CHARDATA undone = cell;
    if (turn && relayingOut) {
        if (!stepRelayout(textLength)) return takeOutcome();
    } else if (turn) {
        turnPage(PreviousPage, 0, false);
    }
    pending.keystroke = RunOutcome::Keystroke{.kind = RunOutcome::Keystroke::Undone,
                                              .target = undone.target,
                                              .typed = undone.typed,
                                              .pageTurned = turn,
                                              .cell = caret};
    pending.repaint = true;
    return takeOutcome();
}

void TypingRun::startRun()
{
    if (running || !HasLesson()) return;
    focusStart = caret;
    // This only dates the record. The length of a run is the number of ticks counted, so time
    // spent in the pause dialog is not part of it.
    startTime = clock->Now();
    running = true;
    pending.timer = RunOutcome::Timer::Start;
    pending.tips = RunOutcome::Tips::Hold;
    pending.repaint = true;
}

RunOutcome TypingRun::OnSecondTick()
{
    if (!running) return {};
    // A zero goes in front, so that the index of a sample is its second: speedSamples[5] is the
    // speed after five seconds.
    if (elapsedSeconds == 0) {
        if (speedSamples.isEmpty())
            speedSamples.append(0);
        else
            speedSamples[0] = 0;
    }
    ++elapsedSeconds;
    // Right characters per minute since the run began, cut to a whole number: 45 right after 30
    // seconds gives 90. Wrong characters add nothing.
    currentSpeed = qint32(double(rightCount) / elapsedSeconds * 60);
    bestSpeed = std::max(bestSpeed, currentSpeed);
    // Room grows by 2048 samples, about 34 minutes of typing, so few ticks have to move the list.
    if (speedSamples.size() == speedSamples.capacity())
        speedSamples.reserve(speedSamples.size() + 2048);
    speedSamples.append(quint16(currentSpeed));
    if (elapsedSeconds > MaxSeconds) {
        pending.repaint = true;
        endRun(true);
    }
    pending.repaintInfoPanel = true;
    return takeOutcome();
}

RunOutcome TypingRun::PauseRun()
{
    if (!running || !HasLesson()) return {};
    // With running off, a late tick counts nothing; paused keeps the run alive for ResumeRun or
    // endRun.
    running = false;
    paused = true;
    pending.repaintInfoPanel = true;
    pending.timer = RunOutcome::Timer::Stop;
    pending.pauseDialog = true;
    return takeOutcome();
}

RunOutcome TypingRun::ResumeRun()
{
    if (!paused) return {}; // stopped while the dialog was up
    running = true;
    paused = false;
    pending.repaintInfoPanel = true;
    pending.timer = RunOutcome::Timer::Start;
    return takeOutcome();
}

RunOutcome TypingRun::StopRun(bool showResult)
{
    endRun(showResult);
    return takeOutcome();
}

void TypingRun::endRun(bool showResult)
{
    // A run ends once: a second call finds both flags off and adds no further result or record.
    if (!running && !paused) return;
    running = false;
    paused = false;
    pending.pointer = RunOutcome::Pointer::Show;
    pending.tips = RunOutcome::Tips::Rotate;

    const QString recordType = RecordTypeName(language);
    const qsizetype typed = TypedCount();
    const double accuracy = Accuracy();
    const qint32 seconds = elapsedSeconds;
    const qint32 speed = currentSpeed;
    const QDateTime started = startTime;
    const int runCategory = category;

    if (showResult) {
        TestOverInfo info;
        info.isTest = IsTestCategory(category);
        info.chineseText = language == TextLanguage::Chinese;
        // The next lesson is offered only after the text was typed to its end, not when the run
        // was stopped or ran out of time.
        info.canGoNext = !queries->IsLastLesson() && caret == textLength;
        info.speedSamples = speedSamples;
        info.bestSpeed = bestSpeed;
        info.speedText = u"%1 字符/分"_s.arg(speed);
        info.accuracyText = AccuracyText();
        info.backspaceText = QString::number(backspaceCount);
        info.wrongChineseCount = wrongChineseCount;
        info.codeUpperCase = options.codeUpperCase;
        // Reads the cells when it is called, not now. It must therefore be used while this object
        // lives and before the result is answered, which may move the caret and runStart.
        info.collectWrongChars = [this] { return CollectWrongChars(); };
        pending.testOver = std::move(info);
        awaitingResult = true;
    }

    pending.timer = RunOutcome::Timer::Stop;
    pending.stopped = RunOutcome::Stopped{seconds,    speed,          accuracy,           typed,
                                          rightCount, backspaceCount, caret == textLength};

    // Does not depend on showResult: a test stopped quietly is recorded too. One that ended before
    // its first tick has no speed and is left out.
    if (IsTestCategory(runCategory) && seconds > 0) {
        RunResult result;
        result.speed = result.speedAgain = quint16(speed);
        result.accuracy = float(accuracy);
        result.characters = quint32(typed);
        result.seconds = quint32(seconds);
        result.startTime = ToOleDate(started);
        pending.record = RunOutcome::Record{recordType, result};
    }
}

RunOutcome TypingRun::FinishTestOver(int result)
{
    // Each result is answered once; a later call must not reset the counters of a run begun since.
    if (!awaitingResult) return {};
    awaitingResult = false;
    resetCounters();
    clearCodes();
    switch (result) {
    case TestOverNextLesson:
        pending.openNextLesson = true;
        break;
    case TestOverRestart: {
        if (!finishRelayout()) break;
        // The page the run began on (a random one in a test), from its start.
        const std::vector<qsizetype>& starts = layout.PageStarts();
        // A run begun at cell 340 with starts 0, 300, 520 gives index 2 - 1, so it restarts on
        // page 1 at cell 300.
        const auto after = std::upper_bound(starts.begin(), starts.end(), runStart);
        turnPage(qBound(0, int(after - starts.begin()) - 1, PageCount() - 1), 0, true);
        break;
    }
    default:
        resumeAfterResult();
        break;
    }
    return takeOutcome();
}

RunOutcome TypingRun::ContinueAfterResult()
{
    resumeAfterResult();
    return takeOutcome();
}

void TypingRun::resumeAfterResult()
{
    if (!HasLesson()) return;
    if (IsTestCategory(category) && options.testModeRandomPage) {
        turnToRandomPage();
    } else if (caret != textLength && options.saveCaretPos) {
        // The counters were reset, so the next run has to begin counting at the caret too;
        // otherwise cells of the finished run would lower its accuracy.
        runStart = caret;
        // The codes were freed with the run; the next keystroke is judged
        // against them.
        focusStart = caret;
        FocusLookup();
        pending.repaint = true;
    } else {
        // Also the way back from a finished text, whose caret lies past the last cell: the page
        // shown starts over.
        turnPage(currentPage, 0, true);
    }
}

double TypingRun::Accuracy() const
{
    const qsizetype n = TypedCount();
    // Nothing typed gives 0 instead of a division by zero. With 50 typed and 47 right the result
    // is 94.
    if (n <= 0) return 0;
    return double(rightCount) / double(n) * 100;
}

QString TypingRun::AccuracyText() const
{
    return TrimmedPercent(Accuracy()) + u" %"_s;
}

double TypingRun::Progress() const
{
    if (!HasLesson()) return 0;
    // Measured over the part from runStart to the end, not the whole text: with 520 cells, a start
    // at 300 and the caret at 410, it is 110 / 220 = 0.5.
    const qsizetype total = textLength - runStart;
    return total > 0 ? double(caret - runStart) / double(total) : 0;
}

QString TypingRun::CollectWrongChars() const
{
    if (!HasLesson()) return {};
    // The cell at the caret is not included. A mistake typed over correctly is not collected,
    // since the cell holds the last character typed.
    return ::CollectWrongChars(cells.get() + runStart, cells.get() + caret);
}

// --- focus, codes and the information panel ------------------------------

void TypingRun::FocusLookup()
{
    // Cleared first, so a focus outside the text leaves no codes from an earlier one.
    codeCount = 0;
    if (!isFocusValid()) {
        focusEnd = focusStart >= 0 ? focusStart + 1 : NoPosition;
        return;
    }
    focusEnd = focusStart + 1;
    if (language == TextLanguage::Chinese && dict) {
        // The focus word never reaches past the page end.
        const qsizetype limit = pageEnd > focusStart ? pageEnd : focusStart + 1;
        const CHARDATA* begin = cells.get() + focusStart;
        // Starts one cell past the focus, so the focus stays one cell wide unless FindWords moves
        // it to the end of a word. The difference below turns the pointer back into a cell index.
        const CHARDATA* out = cells.get() + focusEnd;
        codeCount = dict->FindWords(begin->target, begin, cells.get() + limit, CCodeDict::Target,
                                    codeList, &out);
        focusEnd = out - cells.get();
    }
    UpdateKeyGuidance();
}

void TypingRun::UpdateKeyGuidance()
{
    if (!keyboard || !isFocusValid()) return;
    const char16_t f = cells[size_t(focusStart)].target;
    const char16_t one[1] = {f};
    // A character from 256 up has no key of its own here and gives an empty text. The view points
    // into the local array, so it is good only during this call.
    const QStringView self = f < 256 ? QStringView(one, 1) : QStringView();
    QStringView text;
    bool marks;
    switch (category) {
    case CatZigen86:
    case CatZigen98:
        if (codeCount > 0 && codeList[0])
            text = codeList[0]->Value().left(1);
        else
            text = self;
        marks = true;
        break;
    case CatWbBase86:
    case CatWbBase98:
        if (codeCount >= 2 && codeList[size_t(codeCount) - 1])
            text = ShapeCode(codeList[size_t(codeCount) - 1]->Value());
        else if (codeCount >= 1 && codeList[0])
            text = ShapeCode(codeList[0]->Value());
        else
            text = self;
        marks = false;
        break;
    default:
        // Other categories get guidance only on an English or number keyboard; for the rest the
        // target is left as it was.
        if (keyboardKind() != KbEnglish && keyboardKind() != KbNumber) return;
        text = self;
        marks = true;
        break;
    }
    keyboard->SetTarget(text, marks, queries->CapsLockOn());
}

std::array<QString, 6> TypingRun::StatusTexts() const
{
    std::array<QString, 6> lines;
    const qsizetype n = TypedCount();
    const qsizetype total = HasLesson() ? textLength - runStart : 0;

    lines[0] = u"字数: %1 / %2"_s.arg(quint64(n)).arg(quint64(total));
    // Cutting to 22 characters and adding three dots brings a long line back to 25.
    if (lines[0].size() > 25) lines[0] = lines[0].left(22) + u"..."_s;

    if (PageCount() >= 1)
        lines[1] = u"页数: %1 / %2"_s.arg(currentPage + 1).arg(PageCount());
    else
        lines[1] = u"页数: 0 / 0"_s;

    // No figure before the first tick. One right character in 90 seconds is 0.67 a minute, cut to
    // 0, and is shown as below 1 rather than as 0.
    if (elapsedSeconds < 1)
        lines[2] = u"速度:"_s;
    else if (rightCount > 0 && currentSpeed < 1)
        lines[2] = u"速度: < 1 字符/分"_s;
    else
        lines[2] = u"速度: %1 字符/分"_s.arg(currentSpeed);

    if (n < 1) {
        lines[3] = u"正确率:"_s;
    } else {
        QString figure = QString::asprintf("%.2f", double(rightCount) * 100 / double(n));
        // Drops zeros after the point: 94.00 loses one, then ".0", and becomes 94; 93.50 becomes
        // 93.5; 93.75 stays.
        if (figure.endsWith(u'0')) {
            figure.chop(1);
            if (figure.endsWith(u'0')) figure.chop(2);
        }
        lines[3] = u"正确率: "_s + figure + u" %"_s;
    }

    const DT* last = codeCount >= 1 ? codeList[size_t(codeCount) - 1] : nullptr;
    const DT* first = codeCount >= 1 ? codeList[0] : nullptr;
    // With several entries the last one's code leads and the first follows in brackets with its
    // key; a single entry shows just its code.
    if (codeCount >= 2 && last && first)
        lines[4] = u"编码: %1 [ %2: %3 ]"_s.arg(last->Value(), first->Key(), first->Value());
    else if (codeCount >= 1 && first)
        lines[4] = u"编码: %1"_s.arg(first->Value());
    else
        lines[4] = u"编码:"_s;
    // A punctuation mark is typed with its key, whatever a table says.
    if (language == TextLanguage::Chinese && isFocusValid()) {
        const QString key = PunctuationKey(QChar(cells[focusStart].target));
        if (!key.isEmpty()) lines[4] = u"编码: "_s + key;
    }
    if (options.codeUpperCase) lines[4] = lines[4].toUpper();

    if (language == TextLanguage::Chinese && dict && HasLesson())
        lines[5] = u"类型: %1"_s.arg(dict->Name());
    else
        lines[5] = u"类型:"_s;

    // Codes and the dictionary's name have no length limit of their own here, so every line is cut
    // to StatusTextMax at the end.
    for (QString& line : lines)
        if (line.size() > StatusTextMax) line.truncate(StatusTextMax);
    return lines;
}
