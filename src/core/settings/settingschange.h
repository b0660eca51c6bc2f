#pragma once

#include "viewsettings.h"

#include <QList>
#include <optional>

// What the settings sheet hands back: a page that was never shown cannot
// have been changed, so it gives nothing.
struct SheetOutcome
{
    std::optional<PracticeSettings> practice;
    std::optional<int> layoutMode;
    std::optional<ViewSettings::Look> look = std::nullopt; // the interface page's values
    std::optional<ViewSettings::Classroom> classroom = std::nullopt;
};

// What the view does after the sheet's OK, in the order it does it.
enum class SettingsStep
{
    // The frame takes the new layout mode and moves its child windows.
    MoveChildWindows,
    // The practice values go into the view's settings and the run's options.
    TakePracticeOptions,
    // The number-key practice is open: its keyboard changes at once.
    RedrawNumberKeyboard,
    // Lookups, code hints and keyboard guidance use the other Wubi dictionary.
    SwitchDictionary,
    // A Wubi radical or basic practice of the old version cannot go on: the
    // view leaves it for the Chinese test folder without a lesson, drops the
    // course, tells the learner and opens the course dialog.
    LeaveWubiPractice,
};

// The steps for the sheet's outcome, given the values in force and the
// current lesson category. Nothing changed gives no step.
QList<SettingsStep> SettingsSteps(const PracticeSettings& current, int layoutMode, int category,
                                  const SheetOutcome& outcome);
