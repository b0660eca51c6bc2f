#pragma once

#include "results/testoverinfo.h"
#include "results/testrecord.h"

#include <QString>
#include <optional>

// What one call into a typing run asks of the screen around it. The view acts
// on it after the call has returned, in this order: the pointer, the message,
// the sound, repainting, the timer, the tips, then the dialogs, the next
// lesson and the record. The run itself never waits on a dialog.
struct RunOutcome
{
    enum class Pointer
    {
        Keep,
        Hide,
        Show
    };
    enum class Timer
    {
        Keep,
        Start,
        Stop
    };
    enum class Tips
    {
        Keep,
        Rotate,
        Hold
    };

    struct Record
    {
        QString type; // the records this test belongs to
        TestRecord result;
    };

    bool repaint = false;
    bool repaintInfoPanel = false;
    bool errorSound = false; // only with the sound setting on
    Pointer pointer = Pointer::Keep;
    Timer timer = Timer::Keep; // the one-second timer that calls OnSecondTick
    Tips tips = Tips::Keep;
    QString information; // an information message box, when not empty

    // The pause dialog is wanted; when it closes, ResumeRun.
    bool pauseDialog = false;
    // The test-finished dialog is wanted with this; its result goes to
    // FinishTestOver.
    std::optional<TestOverInfo> testOver;
    // Open the course's next lesson; when there is none or it cannot be
    // opened, ContinueAfterResult.
    bool openNextLesson = false;
    // A finished test for the records, written after the dialogs.
    std::optional<Record> record;
};
