#pragma once

#include "results/testoverinfo.h"
#include "results/testrecord.h"

#include <QString>
#include <optional>

// What one call into a typing run asks of the screen around it. The view acts
// on it after the call has returned, in this order: the pointer, the message,
// the sound, repainting, the timer, the tips, then the dialogs, the next
// lesson and the record. The run itself never waits on a dialog.
struct [[nodiscard]] RunOutcome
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

    // What the keystroke of this call did, for the learning statistics:
    // a cell taken (typed is what it now holds), a key refused at a cell,
    // or a cell taken back by backspace.
    struct Keystroke
    {
        enum Kind : quint8
        {
            Taken,
            Refused,
            Undone
        };
        Kind kind = Taken;
        char16_t target = 0;
        char16_t typed = 0;
        bool startedRun = false;
        bool pageTurned = false;
        qsizetype cell = 0;
    };
    std::optional<Keystroke> keystroke;

    // Every stop of a run, quiet or not, with the figures it stopped with.
    struct Stopped
    {
        qint32 seconds = 0;
        qint32 speed = 0;
        double accuracy = 0;
        qsizetype characters = 0;
        quint32 right = 0;
        quint32 backspaces = 0;
        bool textEnd = false;
    };
    std::optional<Stopped> stopped;
};
