// The typing view's settings command: the sheet "设置" on copies of the
// view's values, and what its OK changes, step by step.
#include "common/messagebox.h"
#include "common/waitcursor.h"
#include "ctypeview.h"
#include "settings/cconfigsheet.h"
#include "settings/cinterfacepage.h"
#include "settings/ctestexercisepage.h"
#include "settings/cwindowspage.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/users.h"
#include "view/hovertip.h"

#include <QGuiApplication>
#include <QInputMethod>

using namespace Qt::StringLiterals;

void CTypeView::settingsDialog()
{
    const PracticeSettings current = settings.practice;
    const int layout = layoutMode ? layoutMode() : 0;
    SheetOutcome outcome;
    {
        CConfigSheet sheet(Profile(), Users::DataFolder(Session::UserName()) + u"配色方案.dat"_s,
                           this);
        sheet.Interface()->SetValues(settings.look, width());
        sheet.Practice()->SetValues(current);
        sheet.Windows()->SetLayoutMode(layout);
        if (sheet.exec() != QDialog::Accepted) return;
        outcome = sheet.Outcome();
    }
    if (outcome.look) applyLook(*outcome.look);
    for (SettingsStep step : SettingsSteps(current, layout, lesson.category, outcome))
        applySettingsStep(step, outcome);
    update();
}

void CTypeView::applyLook(const ViewSettings::Look& chosen)
{
    const LookChange change = CompareLook(settings.look, chosen);
    if (!change.any) return;
    WaitCursor wait;
    settings.look = chosen;
    if (change.fonts) hoverTip->Hide();
    makeFonts(); // new fonts only for a changed face, size or weight
    applyRunOptions();
    if (change.layout) {
        Relayout();
    } else {
        prepareSurface();
        update();
    }
}

void CTypeView::applySettingsStep(SettingsStep step, const SheetOutcome& outcome)
{
    switch (step) {
    case SettingsStep::MoveChildWindows:
        if (onLayoutMode) onLayoutMode(*outcome.layoutMode);
        break;
    case SettingsStep::TakePracticeOptions:
        settings.practice = *outcome.practice;
        applyRunOptions();
        // The panel's code hint follows the letter case at once.
        repaintInfoPanel();
        break;
    case SettingsStep::RedrawNumberKeyboard:
        Relayout();
        break;
    case SettingsStep::SwitchDictionary: {
        run.SetDictionary(codeDictionary());
        coach.SetDictionary(codeDictionary(), IsWubi(settings.practice.codeType));
        coaching.clear();
        hoverTip->Hide();
        // New codes for the focus word, its hint and the keyboard's keys.
        run.FocusLookup();
        repaintInfoPanel();
        break;
    }
    case SettingsStep::LeaveWubiPractice: {
        if (run.IsRunning()) apply(run.StopRun(false));
        const QString group = Category().group;
        lesson = CurrentLesson::ChineseTestFolder();
        DropLesson();
        course.Clear();
        Relayout();
        // Radical practice had the input method off.
        setAttribute(Qt::WA_InputMethodEnabled, true);
        if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        const QString newGroup = Category().group;
        if (newGroup != group && onTipGroup) onTipGroup(newGroup);
        UpdateCaption();
        repaint();
        // A pinyin learner has left Wubi altogether, not changed its version.
        MessageBox::Information(this, IsWubi(settings.practice.codeType)
                                          ? u"你更改了五笔类型，请重新选择练习文件。"_s
                                          : u"你更改了编码类型，请重新选择练习文件。"_s);
        runCourseDialog();
        break;
    }
    }
}
