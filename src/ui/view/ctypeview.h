#pragma once

#include "aids/ckb.h"
#include "lessons/clessonlist.h"
#include "lessons/currentlesson.h"
#include "settings/viewsettings.h"
#include "typing/typinghost.h"
#include "typing/typingrun.h"
#include "view/viewrenderer.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>
#include <memory>

class HoverTip;
class QMenu;
class QSoundEffect;

// The typing view: owns the lesson's typing run, takes the learner's keys,
// mouse and commands, opens lessons and keeps the view's settings, which it
// loads when it is made and saves when it goes.
class CTypeView final : public QWidget, public TypingHost
{
    Q_OBJECT

public:
    explicit CTypeView(QWidget* parent = nullptr);
    ~CTypeView() override;

    // Start-up: the last lesson, when AutoLoadLastFile is on.
    void StartupLoad();
    bool OpenLesson(const QString& fullPath, bool restorePlace);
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
    // Accelerator table: each key sends its command to dispatch.
    static void AddAccelerators(QWidget* window, const std::function<void(int)>& dispatch);
    // The context menu as it opens (texts and enabling set).
    QMenu* CreateContextMenu();

    TypingRun& Run() { return run; }
    const TypingRun& Run() const { return run; }
    ViewSettings& Settings() { return settings; }
    const CurrentLesson& Lesson() const { return lesson; }
    CLessonList& Course() { return course; }
    QString EncodingName() const { return encodingName; }
    bool IsEmptyLesson() const { return emptyLesson; }
    QRect CaretRect() const;
    QFont ChineseFont() const { return renderer.Fonts().ChineseFont(); }
    const ViewRenderer& Renderer() const { return renderer; }

    // Re-applies the current category's view mode and lays the lesson out.
    void Relayout();

    // Where the frame hears about its buttons and caption.
    std::function<void(int, bool)> onControlButton;
    std::function<void(const QString&)> onCategoryCaption;
    std::function<void(bool)> onTipRotation;
    // The lesson category changed to one with another tip group.
    std::function<void(const QString&)> onTipGroup;
    std::function<void()> onInfoPanelRepaint;

    // TypingHost
    void Repaint() override;
    void RepaintInfoPanel() override;
    void HidePointer() override;
    void ShowPointer() override;
    void PlayErrorSound() override;
    void ShowInformation(const QString& text) override;
    void EnableControlButton(int index, bool enabled) override;
    void SetTipRotation(bool on) override;
    void StartSecondTimer() override;
    void StopSecondTimer() override;
    KeyState KeyboardState() const override;
    bool CapsLockOn() const override;
    void RunPauseDialog() override;
    int RunTestOverDialog(const TestOverInfo& info) override;
    void RecordTest(const QString& recordType, const RunResult& result) override;
    bool IsLastLesson() const override;
    QString GetNextLesson() override;
    bool OpenLesson(const QString& relativePath) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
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
    void makeFonts();
    void applyRunOptions();
    int shownKeyboardKind() const;
    void typeText(QStringView text);
    void showMenuAt(const QPoint& global);
    void viewModeDialog();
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
    QTimer secondTimer;
    QString encodingName;
    QDateTime lastWrite;
    bool emptyLesson = false;
    bool pointerHidden = false;
    bool saved = false;
    QPoint lastMousePos;
    QSoundEffect* sound = nullptr;
    bool soundTried = false;
    std::unique_ptr<HoverTip> hoverTip;
};
