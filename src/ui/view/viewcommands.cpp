/*
 * Carries out the typing view's commands. Menu items and the view's own hooks lead to OnCommand,
 * which checks the enabling rule, drops a half-typed code, runs one case and refreshes the view.
 * Drills take a path of their own: a Drills function writes the file, drillWritten reports a
 * failure, and openWrittenDrill empties the course and opens the file as a lesson. Settings are
 * edited on a sheet and come back as an outcome, which is applied in a fixed list of steps after
 * the sheet has gone.
 */
#include "viewcommands.h"

#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/runprogram.h"
#include "common/writenotice.h"
#include "lessons/cfileseldlg.h"
#include "lessons/lessonimporter.h"
#include "results/crecorddlg.h"
#include "settings/caboutdlg.h"
#include "settings/cclasspage.h"
#include "settings/cconfigsheet.h"
#include "settings/cinterfacepage.h"
#include "settings/ctestexercisepage.h"
#include "settings/cviewmodedlg.h"
#include "settings/cwindowspage.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/users.h"
#include "stats/statisticswindow.h"
#include "typing/commands.h"
#include "view/cposdlg.h"
#include "view/ctypeview.h"
#include "zigen/zigensettings.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>

using namespace Qt::StringLiterals;

ViewCommands::ViewCommands(CTypeView& view) : QObject(&view), view(view)
{
    // The view keeps these after a command object deleted on its own.
    const QPointer<ViewCommands> self(this);
    // The QPointer turns null when this object is destroyed, and the hook then does nothing.
    view.onCommand = [self](int id) {
        if (self) self->OnCommand(id);
    };
    view.onContextMenu = [self](const QPoint& global) {
        if (self) self->showMenuAt(global);
    };
}

bool ViewCommands::IsCommandEnabled(int id) const
{
    // The :: picks the free function; without it the name would find this method.
    return ::IsCommandEnabled(id, view.CommandStateNow());
}

bool ViewCommands::OnCommand(int id)
{
    // These two are left to the caller, which learns it from the false. They skip the enabling
    // check, but the half-typed code is dropped all the same.
    if (id == CmdSwitchUser || id == CmdExit) {
        view.DiscardComposition();
        return false;
    }
    // A disabled command counts as handled, so the caller need not look for another taker.
    if (!IsCommandEnabled(id)) return true;
    // A half-typed code must not be committed into the run by the focus
    // moving to a dialog, a pause or a new run.
    view.DiscardComposition();
    // Lives until the function returns, so it spans the dialogs opened below and the final
    // Refresh.
    const CTypeView::CommandScope busy(view);
    TypingRun& run = view.Run();
    switch (id) {
    case CmdPause:
        view.Apply(run.PauseRun());
        break;
    case CmdStop:
        view.Apply(run.StopRun(true));
        break;
    case CmdFirstPage:
        view.Apply(run.GoToPage(TypingRun::FirstPage, 0, true));
        break;
    case CmdPreviousPage:
        view.Apply(run.GoToPage(TypingRun::PreviousPage, 0, true));
        break;
    case CmdNextPage:
        view.Apply(run.GoToPage(TypingRun::NextPage, 0, true));
        break;
    case CmdLastPage:
        view.Apply(run.GoToPage(TypingRun::LastPage, 0, true));
        break;
    case CmdGoToPage:
        goToPageDialog();
        break;
    case CmdRandomPage:
        view.Apply(run.RandomPage());
        break;
    case CmdCaretToPageStart:
        view.Apply(run.CaretToPageStart());
        run.UpdateKeyGuidance();
        break;
    case CmdToggleKeyboard: {
        // The switch belongs to the current lesson's category; other categories keep theirs. Any
        // value but 0 counts as shown and becomes 0.
        LessonCategory& c = view.Settings().categories[view.Lesson().category];
        c.showKeyboard = c.showKeyboard ? 0 : 1;
        view.Relayout();
        break;
    }
    case CmdPaste: {
        const QString text = QGuiApplication::clipboard()->text();
        view.SaveTextAsLesson(text);
        break;
    }
    case CmdRecords: {
        CRecordDlg dlg(Profile(), CRecordDlg::InitialRecordType(Profile(), view.Lesson().category),
                       &view);
        dlg.exec();
        break;
    }
    case CmdChama:
        if (!RunProgram(ProgramFolder() + u"chama"_s))
            MessageBox::Plain(&view, u"创建进程失败。"_s);
        break;
    case CmdZigen: {
        // The chart program is told the current code type through its argument.
        if (!RunProgram(ProgramFolder() + u"zigen"_s,
                        {ChartTypeArgumentFor(view.Settings().practice.codeType)}))
            MessageBox::Plain(&view, u"创建进程失败。"_s);
        break;
    }
    case CmdEditNotepad:
    case CmdEditWordPad:
    case CmdEditWord:
    case CmdShowInFileManager:
        startOutsideEditor(id);
        break;
    case CmdViewMode:
        viewModeDialog();
        break;
    case CmdSettings:
        settingsDialog();
        break;
    case CmdCourse:
        runCourseDialog();
        break;
    case CmdAbout: {
        CAboutDlg dlg(&view);
        dlg.exec();
        break;
    }
    case CmdStatistics:
        statisticsDialog();
        break;
    default:
        // Information items and the dialogs still to come.
        break;
    }
    // Runs after a cancelled dialog and after an id without a case as well.
    view.Refresh();
    return true;
}

// Maps the command to the kind of outside program. Only the file manager has a fallback for an
// empty path; the editors are handed the path as it is.
void ViewCommands::startOutsideEditor(int id)
{
    const QString path = view.Lesson().FullPath();
    using Outside = LessonImporter::Outside;
    switch (id) {
    case CmdEditNotepad:
        LessonImporter::OpenOutside(Outside::TextEditor, path);
        break;
    case CmdEditWordPad:
        LessonImporter::OpenOutside(Outside::RichTextEditor, path);
        break;
    case CmdEditWord:
        LessonImporter::OpenOutside(Outside::WordProcessor, path);
        break;
    case CmdShowInFileManager:
        // With a folder chosen instead of a lesson, the folder itself.
        LessonImporter::OpenOutside(Outside::FileManager,
                                    path.isEmpty() ? NativePath(view.LessonFolder()) : path);
        break;
    }
}

void ViewCommands::runCourseDialog()
{
    ViewSettings& settings = view.Settings();
    const CurrentLesson& lesson = view.Lesson();
    QList<CFileSelDlg::DrillItem> drills;
    QList<Drills::Kind> kinds{Drills::Kind::Review};
    // The differences and short codes are Wubi's; with pinyin they would
    // teach nothing.
    if (IsWubi(settings.practice.codeType))
        kinds << Drills::Kind::Differences << Drills::Kind::ShortCodes;
    kinds << Drills::Kind::WeakSpots;
    // The kind travels through the dialog as an int and is cast back from SelectedDrill below; a
    // negative number there means that no drill was picked.
    for (const Drills::Kind kind : kinds)
        drills.append({int(kind), Drills::Caption(kind), Drills::File(kind, Session::UserName()),
                       Drills::About(kind)});
    // A copy made before the dialog is given the view's course, so that ChangeLesson can still be
    // told what the course was.
    const CLessonList courseBefore = view.Course();
    CFileSelDlg dlg(settings.practice.codeType, lesson.file, lesson.category, view.Course(),
                    settings.categories, &view, view.TimeSource(), drills);
    dlg.SetDeleteWarning(Profile().GetProfileInt(u"SelectFile", u"DelFileOnMultiUsersTip", 1));
    const bool chosen = dlg.exec() == QDialog::Accepted;
    // Stored before the test for cancelling, so a changed warning setting is kept even when no
    // lesson is chosen.
    Profile().WriteProfileInt(u"SelectFile", u"DelFileOnMultiUsersTip", dlg.DeleteWarning());
    if (!chosen) return;
    if (dlg.SelectedDrill() >= 0) {
        OpenDrill(Drills::Kind(dlg.SelectedDrill()));
        return;
    }
    // The dialog asked about a large file before it closed.
    view.ChangeLesson(dlg.SelectedPath(), dlg.SelectedCategory(), false, &courseBefore);
}

void ViewCommands::goToPageDialog()
{
    TypingRun& run = view.Run();
    // The dialog counts pages from 1 and the run from 0: the run's page 2 is offered as 3, and an
    // entered 3 goes back as 2.
    CPosDlg dlg(run.PageCount(), run.CurrentPage() + 1, &view);
    if (dlg.exec() == QDialog::Accepted) view.Apply(run.GoToPage(dlg.Page() - 1, 0, true));
}

void ViewCommands::viewModeDialog()
{
    ViewSettings& settings = view.Settings();
    const int category = view.Lesson().category;
    const LessonCategory& c = settings.categories[category];
    // Copies of the values before the dialog opens. c refers to the live category, so comparing it
    // with them afterwards shows what the dialog changed. The line count is passed in and fetched
    // back only on OK.
    const int mode = c.viewMode, lines = settings.window.lineCount, keyboard = c.showKeyboard;
    CViewModeDlg dlg(settings.categories, category, settings.window.lineCount, &view);
    if (dlg.exec() == QDialog::Accepted) settings.window.lineCount = dlg.LineCount();
    // A keyboard restored by the dialog shows even when it is cancelled.
    if (c.viewMode != mode || settings.window.lineCount != lines || c.showKeyboard != keyboard) {
        view.ApplyRunOptions();
        view.Relayout();
    }
}

QMenu* ViewCommands::CreateContextMenu()
{
    auto* menu = new QMenu(&view);
    // Texts and enabling come from this one snapshot, so a menu should be created afresh for each
    // opening.
    const CommandState state = view.CommandStateNow();
    auto add = [this, &state](QMenu* to, int id) {
        // The result is used without a test, so each id added below must be in the command table.
        const CommandInfo* command = FindCommand(id);
        QAction* a = to->addAction(command->MenuText(state));
        a->setData(id);
        a->setEnabled(command->IsEnabled(state));
        // With this as context the connection ends with the command object, though the menu
        // belongs to the view. OnCommand checks the enabling again when the item is picked.
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    add(menu, CmdPaste);
    menu->addSeparator();
    add(menu, CmdViewMode);
    add(menu, CmdToggleKeyboard);
    menu->addSeparator();
    QMenu* edit = menu->addMenu(u"编辑文件用(&Q)"_s);
    add(edit, CmdEditNotepad);
    add(edit, CmdEditWordPad);
    add(edit, CmdEditWord);
    add(menu, CmdShowInFileManager);
    menu->addSeparator();
    add(menu, CmdRandomPage);
    add(menu, CmdCaretToPageStart);
    menu->addSeparator();
    add(menu, CmdPageCharCount);
    add(menu, CmdEncoding);
    menu->addSeparator();
    add(menu, CmdStatistics);
    return menu;
}

void ViewCommands::showMenuAt(const QPoint& global)
{
    QMenu* menu = CreateContextMenu();
    // popup returns at once, so the menu has to delete itself; otherwise each opening would leave
    // one more child on the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

void ViewCommands::AddAccelerators(QWidget* window, const std::function<void(int)>& dispatch)
{
    for (const CommandInfo& command : Commands()) {
        for (const QKeyCombination key : command.keys) {
            if (key.key() == Qt::Key_unknown) continue;
            // One action per key, so a command with two keys gets two actions, both owned by the
            // window. Each holds its own copy of dispatch and of the id, and the caller's function
            // object need not outlive this call.
            auto* action = new QAction(window);
            action->setShortcut(QKeySequence(key));
            action->setShortcutContext(Qt::WindowShortcut);
            const int id = command.id;
            QObject::connect(action, &QAction::triggered, window, [dispatch, id] { dispatch(id); });
            window->addAction(action);
        }
    }
}

void ViewCommands::statisticsDialog()
{
    // Brings the current run into the statistics before the window reads them.
    view.FlushStatistics();
    Clock& clock = view.TimeSource();
    // The lesson opens once the window has closed.
    std::optional<Drills::Written> chosen;
    // Called by the window for a practice request. It writes the drill at once, reports a failure
    // and returns whether it was written; a later request replaces an earlier one. It refers to
    // locals of this function, so it must not be called after ShowStatisticsWindow returns.
    const auto practise = [this, &clock, &chosen](StatisticsPractice what, const QString& chars) {
        // Asked for at each request, so a window left open past midnight uses the new date.
        const QDate today = clock.Now().date();
        switch (what) {
        case StatisticsPractice::ShortCodes:
            chosen = Drills::WriteShortCodesOf(chars, today, Session::UserName());
            break;
        case StatisticsPractice::WeakSpots:
            chosen = writeWeakSpots();
            break;
        case StatisticsPractice::Chars:
            chosen = Drills::WriteChosen(chars, view.Statistics(), view.CodeDictionary(), today,
                                         Session::UserName());
            break;
        }
        // Each case above has to fill chosen, as it is read here without a test.
        return drillWritten(*chosen);
    };
    ShowStatisticsWindow(view.Statistics(), view.CodeDictionary(), clock, &view, practise);
    // A failure was already reported inside the window; testing for Ok keeps openWrittenDrill from
    // reporting it a second time.
    if (chosen && chosen->result == Drills::Written::Ok) openWrittenDrill(*chosen);
}

bool ViewCommands::OpenDrill(Drills::Kind kind)
{
    const QDate today = view.TimeSource().Now().date();
    switch (kind) {
    case Drills::Kind::Review:
        // The runs so far count, the one under way included.
        view.FlushStatistics();
        return openWrittenDrill(Drills::WriteReview(view.Statistics(), view.CodeDictionary(), today,
                                                    Session::UserName()));
    case Drills::Kind::ShortCodes:
        view.FlushStatistics();
        return openWrittenDrill(
            Drills::WriteShortCodes(view.Statistics(), today, Session::UserName()));
    case Drills::Kind::WeakSpots:
        view.FlushStatistics();
        return openWrittenDrill(writeWeakSpots());
    case Drills::Kind::Differences:
    case Drills::Kind::Chosen:
        // Nothing is written for these two; the file named for the kind is opened below as it
        // stands.
        break;
    }
    view.Course().Clear();
    view.ChangeLesson(Drills::File(kind, Session::UserName()),
                      Drills::PracticeCategory(view.Settings().practice.codeType));
    return view.Run().HasLesson();
}

bool ViewCommands::drillWritten(const Drills::Written& written)
{
    // Having nothing to practise is told as information, a failed store as a warning, and a failed
    // write through WriteNotice with its error.
    switch (written.result) {
    case Drills::Written::Ok:
        return true;
    case Drills::Written::NothingDue:
    case Drills::Written::NoChars:
        MessageBox::Information(&view, written.message);
        break;
    case Drills::Written::StoreFailed:
        MessageBox::Warning(&view, written.message);
        break;
    case Drills::Written::WriteFailed:
        WriteNotice::Show(&view, written.error);
        break;
    }
    return false;
}

Drills::Written ViewCommands::writeWeakSpots()
{
    // For the practice under way: the lesson's category, else the code type.
    return Drills::WriteWeakSpots(view.Statistics(), view.Lesson().category,
                                  view.Settings().practice.codeType, view.CodeDictionary(),
                                  view.TimeSource().Now().date(), Session::UserName());
}

bool ViewCommands::openWrittenDrill(const Drills::Written& written)
{
    if (!drillWritten(written)) return false;
    const CodeType codeType = view.Settings().practice.codeType;
    // Weak-spot practice of English keys is typed where the keyboard shows them.
    const int category = written.file == Drills::File(Drills::Kind::WeakSpots, Session::UserName())
                             ? Drills::WeakSpotsCategory(view.Lesson().category, codeType)
                             : Drills::PracticeCategory(codeType);
    // The category has to be settled before this point: once ChangeLesson has run, view.Lesson()
    // describes the drill and no longer the lesson it was made for.
    view.Course().Clear();
    view.ChangeLesson(written.file, category);
    return view.Run().HasLesson();
}

// --- settings --------------------------------------------------------------

// The sheet "设置" on copies of the view's values, and what its OK changes,
// step by step.
void ViewCommands::settingsDialog()
{
    const ViewSettings& settings = view.Settings();
    // A copy, because TakePracticeOptions overwrites the view's practice settings while settings
    // still refers to them.
    const PracticeSettings current = settings.practice;
    // Without the hook the layout counts as 0.
    const int layout = view.layoutMode ? view.layoutMode() : 0;
    // Declared outside the block so that it outlives the sheet, which is destroyed before any
    // change is applied.
    SheetOutcome outcome;
    {
        CConfigSheet sheet(Profile(), Users::DataFolder(Session::UserName()) + u"配色方案.dat"_s,
                           &view);
        sheet.Interface()->SetValues(settings.look, view.width());
        sheet.Practice()->SetValues(current);
        sheet.Windows()->SetLayoutMode(layout);
        sheet.Class()->SetValues(settings.classroom);
        if (sheet.exec() != QDialog::Accepted) return;
        outcome = sheet.Outcome();
    }
    // An empty part of the outcome means nothing to apply. The classroom is also compared with the
    // current one, so unchanged values do not join the class again.
    if (outcome.look) view.ApplyLook(*outcome.look);
    if (outcome.classroom && *outcome.classroom != settings.classroom)
        view.JoinClass(*outcome.classroom);
    // The list is worked out once, before the first step runs, from the old values and the
    // outcome; the steps then run in its order.
    for (SettingsStep step : SettingsSteps(current, layout, view.Lesson().category, outcome))
        applySettingsStep(step, outcome);
    view.update();
}

void ViewCommands::applySettingsStep(SettingsStep step, const SheetOutcome& outcome)
{
    // MoveChildWindows and TakePracticeOptions read their part of the outcome without a test, so
    // they may be listed only when that part is set.
    switch (step) {
    case SettingsStep::MoveChildWindows:
        if (view.onLayoutMode) view.onLayoutMode(*outcome.layoutMode);
        break;
    case SettingsStep::TakePracticeOptions:
        view.Settings().practice = *outcome.practice;
        view.ApplyRunOptions();
        // The panel's code hint follows the letter case at once.
        view.RepaintInfoPanel();
        break;
    case SettingsStep::RedrawNumberKeyboard:
        view.Relayout();
        break;
    case SettingsStep::SwitchDictionary:
        view.TakeCodeDictionary();
        break;
    case SettingsStep::LeaveWubiPractice:
        view.ResetToChineseTests();
        // A pinyin learner has left Wubi altogether, not changed its version.
        MessageBox::Information(&view, IsWubi(view.Settings().practice.codeType)
                                           ? u"你更改了五笔类型，请重新选择练习文件。"_s
                                           : u"你更改了编码类型，请重新选择练习文件。"_s);
        // Opens the course dialog from within the settings command, so that the learner can pick a
        // new lesson straight away.
        runCourseDialog();
        break;
    }
}
