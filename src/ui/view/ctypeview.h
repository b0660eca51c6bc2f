#pragma once

#include "aids/ckb.h"
#include "common/clock.h"
#include "lessons/clessonlist.h"
#include "lessons/currentlesson.h"
#include "settings/settingschange.h"
#include "settings/viewsettings.h"
#include "sound/errorsound.h"
#include "typing/commands.h"
#include "typing/preedit.h"
#include "typing/runqueries.h"
#include "typing/shiftkeys.h"
#include "typing/typingrun.h"
#include "view/caretblink.h"
#include "view/viewrenderer.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <memory>

class HoverTip;
class QMenu;

// The typing view: owns the lesson's typing run, takes the learner's keys,
// mouse and commands, acts on what the run reports, opens lessons and keeps
// the view's settings, which it loads when it is made and saves when it goes.
class CTypeView final : public QWidget, private RunQueries
{
    Q_OBJECT

public:
    // Time and timers come from clock: the system's, or a test's.
    explicit CTypeView(QWidget* parent = nullptr, Clock& clock = Clock::System());
    ~CTypeView() override;

    // Start-up: the last lesson, when AutoLoadLastFile is on.
    void StartupLoad();
    bool OpenLesson(const QString& fullPath, bool restorePlace);
    // Opens a lesson by its path relative to the program folder, as the
    // course does, without restoring a saved place.
    bool OpenCourseLesson(const QString& relativePath);
    bool LoadFile(const QString& fullPath);
    void DropLesson();
    bool SaveTextAsLesson(const QString& text);
    void TakeDroppedFiles(const QStringList& files);
    void CheckChangedOutside();
    void UpdateCaption();
    // Writes the settings and the course list (once; also on destruction).
    void SaveState();

    // A command from any source; false when the view does not handle it.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // What the command table's enabling rules look at now.
    CommandState CommandStateNow() const;
    // Accelerators from the command table: each key sends its command to dispatch.
    static void AddAccelerators(QWidget* window, const std::function<void(int)>& dispatch);
    // The context menu as it opens (texts and enabling set).
    QMenu* CreateContextMenu();

    TypingRun& Run() { return run; }
    const TypingRun& Run() const { return run; }
    ViewSettings& Settings() { return settings; }
    const CurrentLesson& Lesson() const { return lesson; }
    // The current lesson's category, as this learner has it.
    const LessonCategory& Category() const { return settings.categories[lesson.category]; }
    CLessonList& Course() { return course; }
    QString EncodingName() const { return encodingName; }
    bool IsEmptyLesson() const { return emptyLesson; }
    QRect CaretRect() const;
    QFont ChineseFont() const { return renderer.Fonts().ChineseFont(); }
    const ViewRenderer& Renderer() const { return renderer; }
    // What the input method is composing; never part of the run.
    const Preedit& Composition() const { return preedit; }
    // Drops the composition without committing it.
    void DiscardComposition();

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
    // The frame's layout mode, which the settings sheet shows and changes.
    std::function<int()> layoutMode;
    std::function<void(int)> onLayoutMode;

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

    // Acts on what a call into the run reported, dialogs last.
    void apply(const RunOutcome& outcome);
    void refreshControls();
    void repaintInfoPanel();
    void hidePointer();
    void showPointer();
    void playErrorSound();
    int runTestOverDialog(const TestOverInfo& info);
    // Opens a course lesson (relative to the program folder) without
    // restoring a saved place.
    void makeFonts();
    void applyRunOptions();
    int shownKeyboardKind() const;
    void typeText(QStringView text);
    bool takesCommittedText() const;
    void followWindowMoves();
    void showMenuAt(const QPoint& global);
    void viewModeDialog();
    void settingsDialog();
    void applySettingsStep(SettingsStep step, const SheetOutcome& outcome);
    void applyLook(const ViewSettings& chosen);
    // The background, frames and keyboard picture for the view's size.
    void prepareSurface();
    void goToPageDialog();
    void startOutsideEditor(int id);
    void runCourseDialog();
    QString fullPath() const { return lesson.FullPath(); }
    QString lessonFolder() const;

    ViewSettings settings;
    CurrentLesson lesson;
    CLessonList course;
    TypingRun run;
    ViewRenderer renderer;
    CKB keyboardPainter;
    Clock& clock;
    std::unique_ptr<WindowTimer> secondTimer;
    QString encodingName;
    QDateTime lastWrite;
    bool emptyLesson = false;
    bool pointerHidden = false;
    bool saved = false;
    QPoint lastMousePos;
    ErrorSound errorSound{this};
    std::unique_ptr<HoverTip> hoverTip;
    QHash<int, bool> controlsShown; // control-panel button -> enabled, as last reported
    ShiftKeys shiftKeys;
    CaretBlink caretBlink{[this] { update(renderer.CaretRect(run, preedit)); }};
    Preedit preedit;
    // Commands and their dialogs under way: nothing committed meanwhile is typed.
    int commandDepth = 0;
    // The composition last dropped, until a key or another composition.
    QString discarded;
    QRect lastInputRect;
};
