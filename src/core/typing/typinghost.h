#pragma once

#include "common/randombetween.h"
#include "results/testrecord.h"

#include <QString>

using RunResult = TestRecord;
struct TestOverInfo;

// Which Shift keys are down at one moment.
struct KeyState
{
    bool leftShift = false;
    bool rightShift = false;
};

// What a typing run asks of the view around it: repainting, the pointer,
// sound, the control panel, the timer, the modal dialogs, the course and the
// records. Every answer has a harmless default, so a test overrides only
// what it watches.
class TypingHost
{
public:
    virtual ~TypingHost() = default;

    virtual void Repaint() {}
    virtual void RepaintInfoPanel() {}
    virtual void HidePointer() {}
    virtual void ShowPointer() {}
    // Only called with the sound setting on; silence when no sound is loaded.
    virtual void PlayErrorSound() {}
    // An information message box.
    virtual void ShowInformation(const QString& text) { Q_UNUSED(text); }
    // Control-panel buttons: 1 pause, 2 finish, 3 go to page, 4 first page,
    // 5 last page, 6 previous page, 7 next page.
    virtual void EnableControlButton(int index, bool enabled)
    {
        Q_UNUSED(index);
        Q_UNUSED(enabled);
    }
    virtual void SetTipRotation(bool on) { Q_UNUSED(on); }
    // The one-second timer that calls OnSecondTick.
    virtual void StartSecondTimer() {}
    virtual void StopSecondTimer() {}
    virtual KeyState KeyboardState() const { return {}; }
    // Asked only when the keyboard picture shows a new target: on X11 it
    // costs a round trip to the server.
    virtual bool CapsLockOn() const { return false; }

    // Shows the pause dialog and returns when it is closed.
    virtual void RunPauseDialog() {}
    // Shows the test-finished dialog and returns its result (TestOverResult).
    virtual int RunTestOverDialog(const TestOverInfo& info)
    {
        Q_UNUSED(info);
        return 1;
    }
    // Hands a finished test to the records of its type.
    virtual void RecordTest(const QString& recordType, const RunResult& result)
    {
        Q_UNUSED(recordType);
        Q_UNUSED(result);
    }

    // The course list.
    virtual bool IsLastLesson() const { return true; }
    virtual QString GetNextLesson() { return {}; }
    // Opens a lesson (path relative to the program folder) without restoring
    // a saved place; false when it cannot be opened.
    virtual bool OpenLesson(const QString& relativePath)
    {
        Q_UNUSED(relativePath);
        return false;
    }

    // A pseudo-random integer in [low, high].
    virtual int RandomBetween(int low, int high) { return ::RandomBetween(low, high); }
};
