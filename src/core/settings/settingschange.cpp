#include "settingschange.h"

#include "lessons/lessoncategory.h"
#include "viewsettings.h"

#include <tuple>

PracticeSettings PracticeSettings::From(const ViewSettings& s)
{
    PracticeSettings p;
    p.codeType = s.codeType;
    p.soundTip = s.soundTip;
    p.autoLoadLastFile = s.autoLoadLastFile;
    p.testModeRandomPage = s.testModeRandomPage;
    p.saveCaretPos = s.saveCaretPos;
    p.numKbType = s.numKbType;
    p.codeUpperCase = s.codeUpperCase;
    return p;
}

void PracticeSettings::CopyTo(ViewSettings& s) const
{
    s.codeType = codeType;
    s.soundTip = soundTip;
    s.autoLoadLastFile = autoLoadLastFile;
    s.testModeRandomPage = testModeRandomPage;
    s.saveCaretPos = saveCaretPos;
    s.numKbType = numKbType;
    s.codeUpperCase = codeUpperCase;
}

QList<SettingsStep> SettingsSteps(const PracticeSettings& current, int layoutMode, int category,
                                  const SheetOutcome& outcome)
{
    QList<SettingsStep> steps;
    if (outcome.layoutMode && *outcome.layoutMode != layoutMode)
        steps.append(SettingsStep::MoveChildWindows);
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

namespace {

// The values the interface page edits, as a tuple to compare and copy.
template <typename Settings> auto Fonts(Settings& s)
{
    return std::tie(s.chiFontName, s.engFontName, s.fontHeight, s.fontBold);
}

template <typename Settings> auto Spacing(Settings& s)
{
    return std::tie(s.charExtra, s.rowExtra, s.paraExtra, s.top, s.bottom, s.left, s.right);
}

template <typename Settings> auto Appearance(Settings& s)
{
    return std::tie(s.currentLineBack, s.textColor, s.wrongTextColor, s.backColor, s.wrongBackColor,
                    s.viewFrameColor, s.focusCharBack, s.focusCharTip, s.showCurrentLineBack,
                    s.backgroundType, s.bitMode, s.opacity, s.pictureFilePath, s.rightCharGray);
}

} // namespace

LookChange CompareLook(const ViewSettings& current, const ViewSettings& chosen)
{
    LookChange change;
    change.fonts = Fonts(current) != Fonts(chosen);
    change.layout = change.fonts || Spacing(current) != Spacing(chosen);
    change.any = change.layout || Appearance(current) != Appearance(chosen);
    return change;
}

void CopyLook(const ViewSettings& from, ViewSettings& to)
{
    Fonts(to) = Fonts(from);
    Spacing(to) = Spacing(from);
    Appearance(to) = Appearance(from);
}
