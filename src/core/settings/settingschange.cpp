/*
 * Compares the sheet's outcome with the values in force and appends a step for each difference
 * that matters, in a fixed order, without carrying any step out.
 */
#include "settingschange.h"

#include "lessons/lessoncategory.h"

QList<SettingsStep> SettingsSteps(const PracticeSettings& current, int layoutMode, int category,
                                  const SheetOutcome& outcome)
{
    QList<SettingsStep> steps;
    if (outcome.layoutMode && *outcome.layoutMode != layoutMode)
        steps.append(SettingsStep::MoveChildWindows);
    // A layout step found above is still returned when the practice page is absent or unchanged.
    if (!outcome.practice || *outcome.practice == current) return steps;
    const PracticeSettings& chosen = *outcome.practice;
    steps.append(SettingsStep::TakePracticeOptions);
    if (chosen.numKbType != current.numKbType && category == CatNumKey)
        steps.append(SettingsStep::RedrawNumberKeyboard);
    if (chosen.codeType != current.codeType) {
        steps.append(SettingsStep::SwitchDictionary);
        if (category >= CatZigen86 && category <= CatWbBase98)
            steps.append(SettingsStep::LeaveWubiPractice);
    }
    return steps;
}
