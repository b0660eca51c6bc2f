#pragma once

#include "aids/ckb.h"
#include "common/capslock.h"
#include "common/clock.h"
#include "lessons/clessonlist.h"
#include "lessons/currentlesson.h"
#include "settings/viewsettings.h"
#include "sound/errorsound.h"
#include "stats/statsrecorder.h"
#include "stats/statsstore.h"
#include "typing/commands.h"
#include "typing/preedit.h"
#include "typing/runqueries.h"
#include "typing/shiftkeys.h"
#include "typing/shortcodecoach.h"
#include "typing/typingrun.h"
#include "view/accessibleview.h"
#include "view/caretblink.h"
#include "view/viewrenderer.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <memory>

class ClassLink;

class HoverTip;
class LessonLoad;

// The typing view: owns the lesson's typing run, takes the learner's keys
// and mouse, acts on what the run reports, opens lessons and keeps the
// view's settings, which it loads when it is made and saves when it goes.
// Its commands and the dialogs they open are wired to it from outside,
// through onCommand and onContextMenu, and work on what it offers here.
class CTypeView final : public QWidget, private RunQueries
{
    Q_OBJECT

public:
    // Time and timers come from clock: the system's, or a test's.
    explicit CTypeView(QWidget* parent = nullptr, Clock& clock = Clock::System());
    ~CTypeView() override;

    // Start-up: the last lesson, when AutoLoadLastFile is on.
    void StartupLoad();
    // A file that is no text is refused, a large one asked about, and a
    // large load can be cancelled: each time the lesson on show stays as it
    // was (with none on show, the file stops being the current lesson).
    bool OpenLesson(const QString& fullPath, bool restorePlace);
    // Opens a lesson by its path relative to the program folder, as the
    // course does, without restoring a saved place.
    bool OpenCourseLesson(const QString& relativePath);
    // Makes file (relative to the program folder) and category current and
    // opens the lesson; a folder leaves none. A declined large file puts back
    // the lesson, the category and the course list as they were.
    void ChangeLesson(const QString& file, int category, bool askSize = true,
                      const CLessonList* courseBefore = nullptr);
    // No lesson, the Chinese test folder current and the course list
    // cleared: where a learner who changed the code type starts again.
    void ResetToChineseTests();
    void DropLesson();
    bool SaveTextAsLesson(const QString& text);
    void TakeDroppedFiles(const QStringList& files);
    void CheckChangedOutside();
    void UpdateCaption();
    // Writes the settings and the course list (once; also on destruction).
    void SaveState();

    // What the command table's enabling rules look at now.
    CommandState CommandStateNow() const;
    // Held while a command and its dialogs run: nothing an input method
    // commits meanwhile is typed.
    class CommandScope
    {
    public:
        explicit CommandScope(CTypeView& view) : view(view) { ++view.commandDepth; }
        ~CommandScope() { --view.commandDepth; }
        Q_DISABLE_COPY_MOVE(CommandScope)

    private:
        CTypeView& view;
    };

    // Acts on what a call into the run reported, dialogs last.
    void Apply(const RunOutcome& outcome);
    // The whole view and the info panel, painted in the same frame.
    void Refresh();
    void RepaintInfoPanel();
    // Hands the run and its layout the options in Settings() after they changed.
    void ApplyRunOptions();
    // A new look: fonts, surface and layout made again where it changed.
    void ApplyLook(const ViewSettings::Look& chosen);
    // A lesson of more cells than a slice is laid out again a slice at a
    // time between the window's events, the page shown first (see
    // TypingRun::BeginRelayout); true until the new pages are in.
    bool IsLayingOut() const { return run.IsRelayingOut(); }
    static constexpr qsizetype RelayoutSlice = 4 * 1024 * 1024;
    // Test seam: the cells of a slice; 0 or less puts RelayoutSlice back.
    static void SetRelayoutSlice(qsizetype cells);
    // Takes the dictionary of the code type in Settings(): new codes for the
    // run, the short-code advice and the panel.
    void TakeCodeDictionary();
    // Writes the runs counted so far to the statistics, quietly: what fails
    // stays for the next write.
    void FlushStatistics();
    // Joins the class (its runs go to its server from now on) or, with an
    // empty one, leaves it; the settings keep it.
    void JoinClass(const ViewSettings::Classroom& classroom);
    ClassLink* Class() const { return classLink.get(); }

    TypingRun& Run() { return run; }
    const TypingRun& Run() const { return run; }
    ViewSettings& Settings() { return settings; }
    const CurrentLesson& Lesson() const { return lesson; }
    // The current lesson's category, as this learner has it.
    const LessonCategory& Category() const { return settings.categories[lesson.category]; }
    CLessonList& Course() { return course; }
    // The folder of the current lesson (the lesson itself when a folder is chosen).
    QString LessonFolder() const;
    // The learner's statistics, opened on first use.
    StatsStore& Statistics() { return stats; }
    // The dictionary of the current code type, if any.
    const CCodeDict* CodeDictionary() const;
    // The view's time: the system's, or a test's.
    Clock& TimeSource() const { return clock; }
    QString EncodingName() const { return encodingName; }
    bool IsEmptyLesson() const { return emptyLesson; }
    QRect CaretRect() const;
    QFont ChineseFont() const { return renderer.Fonts().ChineseFont(); }
    const ViewRenderer& Renderer() const { return renderer; }
    // What the input method is composing; never part of the run.
    const Preedit& Composition() const { return preedit; }
    // Drops the composition without committing it.
    void DiscardComposition();
    // What the info panel says of the last character or word that had a
    // shorter code than the one typed ("国 简码 l"); empty when none did.
    QString Coaching() const { return coaching; }

    // Re-applies the current category's view mode and lays the lesson out.
    void Relayout();

    // Where the frame hears about its buttons and caption. A control-panel
    // button is reported when its enabling changes.
    std::function<void(int, bool)> onControlButton;
    std::function<void(const QString&)> onCategoryCaption;
    std::function<void(bool)> onTipRotation;
    // The lesson category changed to one with another tip group.
    std::function<void(const QString&)> onTipGroup;
    std::function<void()> onInfoPanelRepaint;
    // A key's rows have just been painted to the window; the panel's
    // counters are to follow at once (onInfoPanelRepaint when not set).
    std::function<void()> onKeyPainted;
    // The frame's layout mode, which the settings sheet shows and changes.
    std::function<int()> layoutMode;
    std::function<void(int)> onLayoutMode;
    // Where the view's own gestures go: a command (a double click opens the
    // course) and the context menu, asked for at a point on the screen.
    std::function<void(int)> onCommand;
    std::function<void(const QPoint&)> onContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // RunQueries
    KeyState KeyboardState() const override;
    bool CapsLockOn() const override;
    bool IsLastLesson() const override;

    void refreshControls();
    // What an outcome repaints. Keys (keyPaint set) stay on the page
    // collect the rows they touched, painted at once by paintKeys; anything
    // else repaints the whole view.
    void repaintAfter(const RunOutcome& outcome);
    struct KeyPaint
    {
        ViewRenderer::KeySpot before;
        QRegion region;
    };
    void paintKeys(const KeyPaint& paint);
    void hidePointer();
    void showPointer();
    void playErrorSound();
    // Hands an outcome to the statistics before anything acts on it.
    void recordStats(const RunOutcome& outcome);
    void flushStats(bool report);
    // Tells a problem with the class server, once no run is under way.
    void tellClassNotice();
    int runTestOverDialog(const TestOverInfo& info);
    enum class Opening
    {
        Opened,
        Failed,   // no lesson now, as the file could not be made one
        Declined, // refused, declined or cancelled: the lesson on show stays
    };
    // askSize false: the course dialog asked about a large file already.
    Opening tryOpenLesson(const QString& fullPath, bool restorePlace, bool askSize);
    // Opens another file of the current category; declined, the current
    // file stays current.
    Opening openRelative(const QString& relativePath);
    // Takes a finished load; false, with no lesson, when it failed.
    bool loadFile(LessonLoad& load);
    // After the current category changed from before: view mode, keyboard, tips.
    void categoryChanged(const LessonCategory& before);
    void makeFonts();
    int shownKeyboardKind() const;
    void typeText(QStringView text);
    bool takesCommittedText() const;
    void followWindowMoves();
    // The background, frames and keyboard picture for the view's size.
    void prepareSurface();
    void continueRelayout();
    // After the new pages are in: the caret back on its character.
    void keepCaret(qsizetype caret);
    QString fullPath() const { return lesson.FullPath(); }

    KeyPaint* keyPaint = nullptr;
    ViewSettings settings;
    CurrentLesson lesson;
    CLessonList course;
    TypingRun run;
    ViewRenderer renderer;
    CKB keyboardPainter;
    Clock& clock;
    std::unique_ptr<WindowTimer> secondTimer;
    StatsStore stats;
    StatsRecorder statsRecorder{stats, clock};
    std::unique_ptr<WindowTimer> statsTimer;    // a write soon after a page turn
    std::unique_ptr<WindowTimer> relayoutTimer; // the next slice of a relayout
    qsizetype relayoutCaret = -1;               // the caret to keep on its character
    std::unique_ptr<ClassLink> classLink;       // set while the learner is in a class
    QString classNotice;                        // waits for the run under way to end
    bool statsWarned = false;
    QString encodingName;
    QDateTime lastWrite;
    bool emptyLesson = false;
    bool openTried = false; // a lesson was read (or failed to be)
    // The learner has typed in the guide (kept in the settings file).
    bool pointerHidden = false;
    bool saved = false;
    QPoint lastMousePos;
    ErrorSound errorSound{this};
    std::unique_ptr<HoverTip> hoverTip;
    QHash<int, bool> controlsShown; // control-panel button -> enabled, as last reported
    ShiftKeys shiftKeys;
    CapsLockState capsLock;
    CaretBlink caretBlink{[this] { update(renderer.CaretRect(run, preedit)); }};
    Preedit preedit;
    ShortCodeCoach coach;
    QString coaching;
    int coachingPage = 0; // the page the advice was given on
    // Commands and their dialogs under way: nothing committed meanwhile is typed.
    int commandDepth = 0;
    // The composition last dropped, until a key or another composition.
    QString discarded;
    QRect lastInputRect;
    CaretAnnouncer announcer;
};
