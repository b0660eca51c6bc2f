#include "ctypeview.h"

#include "aids/ckb.h"
#include "aids/keyboardmodel.h"
#include "classroom/classlink.h"
#include "classroom/classoutbox.h"
#include "common/checkedfile.h"
#include "common/clock.h"
#include "common/droppedtext.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/waitcursor.h"
#include "common/writenotice.h"
#include "dict/ccodedict.h"
#include "lessons/lessonimporter.h"
#include "lessons/lessontext.h"
#include "results/ccollectdlg.h"
#include "results/ctestoverdlg.h"
#include "results/recordstore.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/settingschange.h"
#include "typing/commands.h"
#include "typing/lessonload.h"
#include "typing/viewoptions.h"
#include "view/cpausedlg.h"
#include "view/hovertip.h"
#include "view/lessonloader.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QInputMethod>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QUrl>
#include <QWindow>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

qsizetype relayoutSlice = CTypeView::RelayoutSlice;

// The outside-change question is asked by one view at a time.
bool questionOpen = false;

QString nameWithExtension(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(u'\\');
    return relative.mid(slash + 1);
}

QString folderPart(const QString& relative)
{
    return relative.left(relative.lastIndexOf(u'\\') + 1);
}

} // namespace

CTypeView::CTypeView(QWidget* parent, Clock& clock)
    : QWidget(parent), run(this, &clock), clock(clock),
      stats(StatsStore::PathFor(Session::UserName()))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    InstallViewAccessibility();

    course.SetPath(CLessonList::PathFor(Session::UserName()));
    settings.categories = LessonCategoriesFor(Session::UserName());
    settings.Load(Profile());
    lesson = CurrentLesson::FromSettings(settings.window.entryIndex, settings.window.fileName);
    if (Category().keyboardKind != KbNone) course.Load(lesson.file);

    secondTimer = clock.MakeTimer([this] { Apply(run.OnSecondTick()); });
    statsTimer = clock.MakeTimer([this] {
        statsTimer->Stop();
        flushStats(false);
    });
    relayoutTimer = clock.MakeTimer([this] { continueRelayout(); });
    statsRecorder.context = [this] {
        StatsContext c;
        c.lesson = lesson.file;
        c.category = lesson.category;
        c.viewMode = Category().viewMode;
        c.codeType = settings.practice.codeType;
        const int kind = Category().keyboardKind;
        if (kind == KbEnglish || kind == KbNumber)
            c.keyKind =
                kind == KbNumber && settings.practice.numKbType == 1 ? int(KbEnglish) : kind;
        return c;
    };

    statsRecorder.written = [this](const QList<StatsBatch>& batches) {
        if (classLink) classLink->Queue(batches);
    };
    JoinClass(settings.classroom);

    ApplyRunOptions();
    makeFonts();
    run.SetCategory(lesson.category);
    run.SetDictionary(CodeDictionary());
    coach.SetDictionary(CodeDictionary(), IsWubi(settings.practice.codeType));
    hoverTip = std::make_unique<HoverTip>(this, run, clock);
}

CTypeView::~CTypeView()
{
    SaveState();
}

void CTypeView::SaveState()
{
    if (saved) return;
    saved = true;
    secondTimer->Stop();
    // A test that ran records itself while it stops quietly.
    if (run.IsRunning()) Apply(run.StopRun(false));
    settings.window.fileName = lesson.file;
    settings.window.entryIndex = lesson.category;
    if (run.HasLesson()) {
        settings.window.curPage = run.CurrentPage();
        settings.window.charOffset = int(run.Caret() - run.PageStart());
    }
    // Settings first: a list older than FileName still starts at it.
    settings.Save(Profile());
    if (WriteError error; !course.Save(&error)) WriteNotice::Report(this, error);
    // The last write waits a moment for another program's lock; what is
    // still unsaved then goes with the view, and the learner is told.
    if (!statsRecorder.FlushAtClose()) {
        const int unsaved = statsRecorder.UnsavedRuns();
        const QString why = stats.Error();
        // Kept beside the file, they are added at its next use.
        if (statsRecorder.KeepUnsaved())
            MessageBox::Warning(this,
                                u"学习统计中有 %1 次练习没能写进学习统计文件，先保存在“%2”里，"
                                u"下次使用学习统计时会自动补上。\n%3"_s.arg(unsaved)
                                    .arg(QDir::toNativeSeparators(stats.JournalPath()), why));
        else
            MessageBox::Warning(
                this,
                u"学习统计中有 %1 次练习没有保存，关闭以后它们就没有了。\n%2"_s.arg(unsaved).arg(
                    stats.Error()));
    }
}

void CTypeView::ApplyRunOptions()
{
    run.SetOptions(RunOptionsFrom(settings));
    run.Layout().SetOptions(LayoutOptionsFrom(settings));
}

void CTypeView::ApplyLook(const ViewSettings::Look& chosen)
{
    const LookChange change = CompareLook(settings.look, chosen);
    if (!change.any) return;
    WaitCursor wait;
    settings.look = chosen;
    if (change.fonts) hoverTip->Hide();
    makeFonts(); // new fonts only for a changed face, size or weight
    ApplyRunOptions();
    if (change.layout) {
        Relayout();
    } else {
        prepareSurface();
        update();
    }
}

void CTypeView::makeFonts()
{
    renderer.Apply(settings.look);
    run.Layout().SetMetrics(&renderer.Metrics());
    // The renderer makes its default fonts when it is built, so at the first
    // call nothing counts as changed; the layout still has to measure them.
    const int which =
        run.Layout().LineHeight() == 0 ? int(PageLayout::BothFonts) : renderer.ChangedFonts();
    if (which != 0) run.Layout().MakeFonts(which);
}

int CTypeView::shownKeyboardKind() const
{
    const LessonCategory& c = settings.categories[lesson.category];
    if (c.keyboardKind == KbNone || !c.showKeyboard || c.viewMode != 0) return KbNone;
    if (c.keyboardKind == KbNumber && settings.practice.numKbType == 1) return KbEnglish;
    return c.keyboardKind;
}

void CTypeView::Relayout()
{
    // A new layout (a new size, font, picture or view mode) is no reason to
    // move the caret: it stays on its character, a restored one included,
    // where the run's relayout puts it at the start of its page.
    const qsizetype caret = run.HasLesson() && !run.IsRunning() ? run.Caret() : -1;
    run.SetCategory(lesson.category);
    run.ApplyViewMode(Category().viewMode, size(), shownKeyboardKind(), CKB::DigitWidth());
    prepareSurface();
    relayoutTimer->Stop();
    if (run.HasLesson() && run.TextLength() > relayoutSlice) {
        // Too long to lay out between two keys: the page shown at once, the
        // rest a slice at each tick.
        relayoutCaret = caret;
        Apply(run.BeginRelayout());
        relayoutTimer->Start(1);
    } else if (run.HasLesson()) {
        Apply(run.Relayout());
        keepCaret(caret);
    }
    Refresh();
}

void CTypeView::SetRelayoutSlice(qsizetype cells)
{
    relayoutSlice = cells > 0 ? cells : RelayoutSlice;
}

void CTypeView::continueRelayout()
{
    // A page turn may have finished it already; the caret is the run's then.
    const bool byTicks = run.IsRelayingOut();
    if (byTicks) Apply(run.ContinueRelayout(relayoutSlice));
    if (run.IsRelayingOut()) return;
    relayoutTimer->Stop();
    if (byTicks) keepCaret(run.IsRunning() ? -1 : relayoutCaret);
    Refresh();
}

void CTypeView::keepCaret(qsizetype caret)
{
    if (!run.HasLesson())
        UpdateCaption();
    else if (caret > run.PageStart() && caret < run.PageEnd())
        Apply(run.GoToPage(run.CurrentPage(), int(caret - run.PageStart()), true));
}

void CTypeView::prepareSurface()
{
    renderer.PrepareBackground(size(), run.Layout());
    const bool keyboard =
        run.Keyboard() && keyboardPainter.Setup(*run.Keyboard(), renderer.Background());
    renderer.SetKeyboard(keyboard ? &keyboardPainter : nullptr);
}

void CTypeView::StartupLoad()
{
    Relayout();
    if (settings.practice.autoLoadLastFile) OpenLesson(fullPath(), true);
    UpdateCaption();
    refreshControls();
}

// --- lessons ---------------------------------------------------------------

bool CTypeView::OpenLesson(const QString& path, bool restorePlace)
{
    return tryOpenLesson(path, restorePlace, true) == Opening::Opened;
}

CTypeView::Opening CTypeView::tryOpenLesson(const QString& path, bool restorePlace, bool askSize)
{
    if (path.isEmpty()) return Opening::Failed;
    DiscardComposition();
    if (run.Layout().Box().IsNull()) Relayout();
    LessonLoad load(path, lesson.category);
    if (!LessonImporter(this, clock).MayOpen(path, askSize) ||
        !LessonLoader::Run(this, load, run.Layout())) {
        if (!run.HasLesson()) {
            lesson.file = folderPart(lesson.file);
            UpdateCaption();
        }
        return Opening::Declined;
    }
    // Only now: a declined or cancelled load leaves the run as it was.
    if (run.IsRunning()) Apply(run.StopRun(false));
    openTried = true;
    if (!loadFile(load)) {
        if (!QFileInfo::exists(path)) lesson.file = folderPart(lesson.file);
        Refresh();
        UpdateCaption();
        refreshControls();
        return Opening::Failed;
    }
    // The guide reads from its start until the learner has typed in it.
    Apply(run.PlaceAfterLoad(restorePlace, settings.window.curPage, settings.window.charOffset,
                             lesson.IsGuide() && !settings.window.guideTyped));
    const bool radicals = lesson.category == CatZigen86 || lesson.category == CatZigen98;
    setAttribute(Qt::WA_InputMethodEnabled, !radicals);
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    if (radicals && settings.window.showZigenTip) {
        settings.window.showZigenTip =
            MessageBox::Current().Show(
                this, QMessageBox::Information,
                u"五笔字根练习下只需要输入字符编码的第一笔，目的是为了让您熟悉字根分布，在进行其它练习或正常打字时需要输入完整编码。\n\n选择 '是' 下次继续显示这个对话框，\n选择 '否' 不再显示这个对话框。"_s,
                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::No;
    }
    Refresh();
    UpdateCaption();
    return Opening::Opened;
}

CTypeView::Opening CTypeView::openRelative(const QString& relativePath)
{
    const QString before = lesson.file;
    lesson.file = relativePath;
    const Opening opened = tryOpenLesson(fullPath(), false, true);
    if (opened == Opening::Declined) {
        lesson.file = before;
        UpdateCaption();
    }
    return opened;
}

bool CTypeView::OpenCourseLesson(const QString& relativePath)
{
    return openRelative(relativePath) == Opening::Opened;
}

bool CTypeView::loadFile(LessonLoad& load)
{
    DropLesson();
    emptyLesson = false;
    encodingName = load.EncodingName();
    lastWrite = load.LastWrite();
    switch (load.Result()) {
    case LessonLoad::Ok:
        break;
    case LessonLoad::OpenFailed:
        MessageBox::Warning(this, u"无法打开文件“%1”。\n%2"_s.arg(
                                      QDir::toNativeSeparators(load.Path()), load.ErrorString()));
        return false;
    case LessonLoad::OutOfMemory:
        MessageBox::Warning(this, u"内存不足。"_s);
        return false;
    case LessonLoad::Empty:
    case LessonLoad::Cancelled:
        emptyLesson = true;
        return false;
    }
    run.SetCategory(lesson.category);
    const bool sameGeometry = run.Layout().SameGeometry(*load.Layout());
    run.AdoptLesson(load.TakeCells(), load.TextLength(), load.Language(), load.TakePageStarts());
    // The window was resized while the lesson loaded.
    if (!sameGeometry && !run.Paginate()) {
        run.DropLesson();
        MessageBox::Warning(this, u"内存不足。"_s);
        return false;
    }
    return true;
}

void CTypeView::DropLesson()
{
    run.DropLesson();
    coach.Reset();
    coaching.clear();
    // No lesson, no next key: a failed load or a folder leaves no key lit.
    if (run.Keyboard()) run.Keyboard()->Clear();
    Refresh();
    refreshControls();
}

void CTypeView::ResetToChineseTests()
{
    if (run.IsRunning()) Apply(run.StopRun(false));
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
}

void CTypeView::UpdateCaption()
{
    // Until a lesson is opened (none is at start-up without AutoLoadLastFile)
    // the caption names none.
    const QString name =
        lesson.NamesLesson() && openTried ? nameWithExtension(lesson.file) : QString();
    QString caption = u"%1 - [ %2 ]"_s.arg(MessageBox::Title(), Session::UserName());
    if (!name.isEmpty()) {
        caption += u" - "_s + name;
        if (!run.HasLesson()) caption += u" [ 空文件 ]"_s;
    }
    window()->setWindowTitle(caption);
    if (onCategoryCaption) onCategoryCaption(Category().caption);
}

QString CTypeView::LessonFolder() const
{
    return folderPart(lesson.file);
}

void CTypeView::CheckChangedOutside()
{
    if (!run.HasLesson() || questionOpen) return;
    const QFileInfo info(fullPath());
    if (!info.isReadable()) return;
    const QDateTime written = info.lastModified();
    if (written <= lastWrite) return;
    questionOpen = true;
    const bool reload =
        MessageBox::Current().Show(this, QMessageBox::Question,
                                   u"文件:\n%1\n已经在外部被修改，是否重新加载文件？"_s.arg(
                                       nameWithExtension(lesson.file)),
                                   QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::Yes) == QMessageBox::Yes;
    questionOpen = false;
    // Declined, the text on show stays, and this change is not asked about again.
    if (!reload || tryOpenLesson(fullPath(), false, true) == Opening::Declined) lastWrite = written;
}

bool CTypeView::SaveTextAsLesson(const QString& text)
{
    const QString saved =
        LessonImporter(this, clock).SaveText(text, LessonFolder(), Category().caption);
    if (saved.isEmpty()) return false;
    return openRelative(saved) == Opening::Opened;
}

void CTypeView::TakeDroppedFiles(const QStringList& files)
{
    const LessonImporter importer(this, clock);
    const QString folder = LessonFolder();
    const LessonImport import = importer.AddFiles(files, folder, ImportFilter::LessonsOnly);
    // The first file that paints as a picture becomes the background.
    for (const QString& other : import.others) {
        if (!renderer.PaintBackground(size(), other, ViewSettings::Picture, true)) continue;
        settings.look.backgroundType = ViewSettings::Picture;
        settings.look.pictureFilePath = other;
        renderer.Apply(settings.look);
        Relayout();
        break;
    }
    Refresh();
    if (!import.added.isEmpty()) openRelative(folder + import.added.first());
    importer.ReportFailures(import);
}

void CTypeView::ChangeLesson(const QString& file, int category, bool askSize,
                             const CLessonList* courseBefore)
{
    const CurrentLesson previous = lesson;
    const LessonCategory before = Category();
    lesson.file = file;
    lesson.category = category;
    categoryChanged(before);
    if (lesson.NamesLesson()) {
        if (tryOpenLesson(fullPath(), false, askSize) == Opening::Declined) {
            const LessonCategory chosenCategory = Category();
            lesson = previous;
            if (courseBefore) course = *courseBefore;
            categoryChanged(chosenCategory);
            UpdateCaption();
        }
        return;
    }
    if (run.IsRunning()) Apply(run.StopRun(false));
    DropLesson();
    UpdateCaption();
}

void CTypeView::categoryChanged(const LessonCategory& before)
{
    const LessonCategory& now = Category();
    run.SetCategory(lesson.category);
    if (now.viewMode != before.viewMode || now.keyboardKind != before.keyboardKind ||
        now.showKeyboard != before.showKeyboard)
        Relayout();
    if (now.group != before.group && onTipGroup) onTipGroup(now.group);
}

// --- command state ---------------------------------------------------------

CommandState CTypeView::CommandStateNow() const
{
    CommandState state = CommandState::Of(run);
    const LessonCategory& c = settings.categories[lesson.category];
    state.lessonNamed = !lesson.file.isEmpty();
    state.keyboardAvailable = c.keyboardKind != KbNone && c.viewMode == 0;
    state.keyboardShown = c.showKeyboard && c.keyboardKind != KbNone;
    state.encodingName = encodingName;
    state.clipboardHasText = [] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    };
    return state;
}

void CTypeView::refreshControls()
{
    if (!onControlButton) return;
    const CommandState state = CommandStateNow();
    for (const CommandInfo& command : Commands()) {
        if (command.panelButton < 0) continue;
        const bool enabled = command.IsEnabled(state);
        const auto shown = controlsShown.constFind(command.panelButton);
        if (shown != controlsShown.cend() && *shown == enabled) continue;
        controlsShown[command.panelButton] = enabled;
        onControlButton(command.panelButton, enabled);
    }
}

// --- outcomes of the run ---------------------------------------------------

void CTypeView::Apply(const RunOutcome& o)
{
    recordStats(o);
    if (o.keystroke && o.keystroke->startedRun && lesson.IsGuide())
        settings.window.guideTyped = true;
    if (o.pointer == RunOutcome::Pointer::Hide)
        hidePointer();
    else if (o.pointer == RunOutcome::Pointer::Show)
        showPointer();
    if (!o.information.isEmpty()) MessageBox::Information(this, o.information);
    if (o.errorSound) playErrorSound();
    if (o.repaint)
        repaintAfter(o);
    else if (o.repaintInfoPanel)
        RepaintInfoPanel();
    if (o.timer == RunOutcome::Timer::Start)
        secondTimer->Start(1000);
    else if (o.timer == RunOutcome::Timer::Stop)
        secondTimer->Stop();
    if (o.tips != RunOutcome::Tips::Keep && onTipRotation)
        onTipRotation(o.tips == RunOutcome::Tips::Rotate);
    refreshControls();

    if (o.pauseDialog) {
        CPauseDlg dlg(this);
        dlg.exec();
        Apply(run.ResumeRun());
    }
    if (o.testOver) Apply(run.FinishTestOver(runTestOverDialog(*o.testOver)));
    if (o.openNextLesson) {
        const CLessonList courseBefore = course;
        const QString next = course.GetNextLesson();
        const Opening opened = next.isEmpty() ? Opening::Failed : openRelative(next);
        // Declined, the course stays at the lesson on show.
        if (opened == Opening::Declined) course = courseBefore;
        if (opened != Opening::Opened) Apply(run.ContinueAfterResult());
    }
    if (o.record) AddTestRecord(Profile(), o.record->type, o.record->result);
    // Advice belongs to its run: it goes when the next run starts, or when
    // the page changes once its run is over.
    if (!coaching.isEmpty() && ((o.keystroke && o.keystroke->startedRun) ||
                                (!run.IsRunning() && run.CurrentPage() != coachingPage))) {
        coaching.clear();
        RepaintInfoPanel();
    }
}

void CTypeView::recordStats(const RunOutcome& o)
{
    switch (statsRecorder.Observe(run, o)) {
    case StatsRecorder::Wanted::FlushNow:
        statsTimer->Stop();
        // No message while the view is going away.
        flushStats(!saved);
        tellClassNotice();
        break;
    case StatsRecorder::Wanted::FlushSoon:
        // After the keystroke has been painted.
        statsTimer->Start(0);
        break;
    case StatsRecorder::Wanted::Nothing:
        break;
    }
}

void CTypeView::flushStats(bool report)
{
    if (statsRecorder.Flush() || !report || statsWarned) return;
    statsWarned = true; // once: the counts stay for the next try
    MessageBox::Warning(this, u"学习统计没有保存。\n%1\n这些练习记录先留在程序里，"
                              u"文件能用时会自动写入。"_s.arg(stats.Error()));
}

void CTypeView::FlushStatistics()
{
    flushStats(false);
}

void CTypeView::JoinClass(const ViewSettings::Classroom& classroom)
{
    settings.classroom = classroom;
    classLink.reset();
    classNotice.clear();
    if (!classroom.IsSet()) return;
    ClassServer server;
    server.host = classroom.host;
    server.port = classroom.port;
    server.database = classroom.database;
    server.user = classroom.user;
    server.className = classroom.className;
    classLink =
        std::make_unique<ClassLink>(server, ClassOutbox::PathFor(Session::UserName()), clock);
    classLink->onProblem = [this](const QString& message) {
        classNotice = message;
        tellClassNotice();
    };
}

void CTypeView::tellClassNotice()
{
    // A box in the middle of a run would take the keys the learner types.
    if (classNotice.isEmpty() || run.IsRunning() || saved) return;
    MessageBox::Warning(this, std::exchange(classNotice, QString()));
}

const CCodeDict* CTypeView::CodeDictionary() const
{
    const CodeType codeType = settings.practice.codeType;
    return IsKnown(codeType) ? &Session::Dict(codeType) : nullptr;
}

void CTypeView::TakeCodeDictionary()
{
    run.SetDictionary(CodeDictionary());
    coach.SetDictionary(CodeDictionary(), IsWubi(settings.practice.codeType));
    coaching.clear();
    hoverTip->Hide();
    // New codes for the focus word, its hint and the keyboard's keys.
    run.FocusLookup();
    RepaintInfoPanel();
}

void CTypeView::RepaintInfoPanel()
{
    if (onInfoPanelRepaint) onInfoPanelRepaint();
}

void CTypeView::Refresh()
{
    update();
    RepaintInfoPanel();
    announcer.Update(*this);
}

void CTypeView::repaintAfter(const RunOutcome& o)
{
    const bool onPage = keyPaint && o.keystroke && !o.keystroke->pageTurned && !o.testOver &&
                        !o.openNextLesson && !o.pauseDialog && run.HasLesson() &&
                        run.PageStart() == keyPaint->before.pageStart;
    if (onPage)
        keyPaint->region += renderer.KeyRegion(run, keyPaint->before, rect());
    else
        Refresh(); // before any dialog the outcome opens, which paints meanwhile
}

void CTypeView::paintKeys(const KeyPaint& paint)
{
    if (paint.region.isEmpty()) {
        announcer.Update(*this);
        return;
    }
    // Painted now rather than on the next turn of the event loop, and the
    // key itself first; the panel's counters follow in the same handler.
    repaint(paint.region);
    if (onKeyPainted)
        onKeyPainted();
    else
        RepaintInfoPanel();
    // After the pixels: a reader hears of the caret once it is on the screen.
    announcer.Update(*this);
}

void CTypeView::hidePointer()
{
    if (pointerHidden || !rect().contains(mapFromGlobal(QCursor::pos()))) return;
    pointerHidden = true;
    setCursor(Qt::BlankCursor);
}

void CTypeView::showPointer()
{
    if (!pointerHidden) return;
    pointerHidden = false;
    unsetCursor();
}

void CTypeView::playErrorSound()
{
    if (!errorSound.Tried()) errorSound.Load(NativePath(u"Error.wav"_s));
    errorSound.Play();
}

KeyState CTypeView::KeyboardState() const
{
    return shiftKeys.State(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
}

bool CTypeView::CapsLockOn() const
{
    return capsLock.IsOn();
}

int CTypeView::runTestOverDialog(const TestOverInfo& info)
{
    CCollectDlg::Dictionaries dicts;
    dicts.wubi86 = &Session::Dict(Session::Wubi86);
    dicts.wubi98 = &Session::Dict(Session::Wubi98);
    dicts.pinyin = &Session::Dict(Session::Pinyin);
    TestOverInfo shown = info;
    shown.wrongCharFolder = settings.categories[CatWrongWord].folder;
    CTestOverDlg dlg(shown, dicts, this);
    return dlg.exec();
}

bool CTypeView::IsLastLesson() const
{
    return course.IsLastLesson();
}

// --- events ----------------------------------------------------------------

QRect CTypeView::CaretRect() const
{
    return renderer.CaretRect(run);
}

void CTypeView::paintEvent(QPaintEvent* event)
{
    // Straight onto the window's back buffer, which Qt clips to the region.
    {
        QPainter p(this);
        renderer.Paint(p, rect(), run, hasFocus(), &preedit, &event->region());
        if (hasFocus() && caretBlink.Visible()) {
            const QRect caret = renderer.CaretRect(run, preedit);
            if (!caret.isEmpty()) p.fillRect(caret, renderer.TextColor());
        }
    }
    // The candidate window follows the caret across lines and pages.
    if (hasFocus()) {
        const QRect input = renderer.InputCursorRect(run, preedit);
        if (input != lastInputRect) {
            lastInputRect = input;
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
        }
    }
}

void CTypeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void CTypeView::typeText(QStringView text)
{
    KeyPaint paint{ViewRenderer::SpotOf(run), {}};
    {
        const QScopedValueRollback<KeyPaint*> active(keyPaint, &paint);
        for (const QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c == 8) {
                if (run.IsRunning()) Apply(run.TypeBackspace());
            } else {
                Apply(run.TypeChar(c));
            }
        }
    }
    caretBlink.Restart();
    paintKeys(paint);
}

void CTypeView::keyPressEvent(QKeyEvent* event)
{
    shiftKeys.KeyEvent(*event);
    capsLock.KeyEvent(*event);
    discarded.clear();
    // Control combinations are commands, never characters.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_CapsLock) {
        run.UpdateKeyGuidance();
        Refresh();
    }
    // Delete, Escape and the like carry a control character as their text;
    // they are no keystroke.
    const QString text = event->text();
    const auto typed = [](QChar c) { return c == u'\b' || IsTypedCharacter(c.unicode()); };
    if (std::none_of(text.begin(), text.end(), typed)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A key between two commits: they make no word together.
    coach.Reset();
    typeText(text);
}

void CTypeView::keyReleaseEvent(QKeyEvent* event)
{
    shiftKeys.KeyEvent(*event);
    capsLock.KeyEvent(*event);
    QWidget::keyReleaseEvent(event);
}

bool CTypeView::takesCommittedText() const
{
    // A commit forced while the focus moves away arrives once the window
    // has lost the input focus; one during a command or a modal dialog is no
    // keystroke of the run either.
    if (saved || commandDepth > 0 || !hasFocus() || QApplication::activeModalWidget()) return false;
    const QWindow* own = window()->windowHandle();
    if (own && QGuiApplication::focusWindow() != own) return false;
    return AcceptsCommittedText(run);
}

void CTypeView::DiscardComposition()
{
    if (!preedit.IsEmpty()) {
        discarded = preedit.Text();
        preedit.Clear();
        update();
    }
    coach.Reset();
    if (!testAttribute(Qt::WA_InputMethodEnabled)) return;
    // reset(), not commit(); still some input methods hand the composition
    // over as committed text while they reset, and that is dropped here.
    const QScopedValueRollback<int> busy(commandDepth, commandDepth + 1);
    QGuiApplication::inputMethod()->reset();
}

void CTypeView::inputMethodEvent(QInputMethodEvent* event)
{
    event->accept();
    // Replacements of surrounding text are ignored: there is none, and
    // judged cells are never taken back by an input method.
    if (run.HasLesson() && hasFocus())
        preedit.Set(event->preeditString(), event->attributes());
    else
        preedit.Clear();
    update();
    // Some input methods hand a dropped composition over again, late, when
    // the focus moves: it is still no keystroke. A key or a new composition
    // ends that wait.
    const QString commit = event->commitString();
    const bool stale = !discarded.isEmpty() && commit == discarded;
    if (!event->preeditString().isEmpty()) discarded.clear();
    if (commit.isEmpty()) {
        coach.Composing(event->preeditString());
    } else if (!stale && takesCommittedText()) {
        const ShortCodeCoach::Commit c = coach.Committed(commit, event->preeditString());
        KeyPaint paint{ViewRenderer::SpotOf(run), {}};
        statsRecorder.BeginCommit(c.keys, commit.size(), c.longWay);
        {
            const QScopedValueRollback<KeyPaint*> active(keyPaint, &paint);
            for (const RunOutcome& o : TypeCommittedText(run, commit))
                Apply(o);
        }
        statsRecorder.EndCommit();
        // After the commit's keystrokes: the run it starts or the page it
        // turns to is the advice's own.
        if (!c.advice.isEmpty()) {
            coaching = settings.practice.codeUpperCase ? c.advice.toUpper() : c.advice;
            coachingPage = run.CurrentPage();
            RepaintInfoPanel();
        }
        caretBlink.Restart();
        paintKeys(paint);
    } else {
        // No keystroke of the run: it starts nothing the next commit adds to.
        coach.Reset();
    }
}

QVariant CTypeView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return testAttribute(Qt::WA_InputMethodEnabled);
    case Qt::ImCursorRectangle:
        return renderer.InputCursorRect(run, preedit);
    case Qt::ImFont:
        return renderer.Fonts().ChineseFont();
    case Qt::ImHints:
        return int(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhMultiLine);
    // The lesson is no text the input method may read or edit around the caret.
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImAbsolutePosition:
        return 0;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void CTypeView::followWindowMoves()
{
    if (QGuiApplication::focusObject() == this)
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

bool CTypeView::focusNextPrevChild(bool)
{
    // Tab is a character to type.
    return false;
}

void CTypeView::mousePressEvent(QMouseEvent* event)
{
    showPointer();
    if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void CTypeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onCommand) onCommand(CmdCourse);
}

void CTypeView::mouseMoveEvent(QMouseEvent* event)
{
    showPointer();
    lastMousePos = event->position().toPoint();
    hoverTip->MouseMoved(lastMousePos, run.HasLesson() && hasFocus());
}

void CTypeView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    if (run.IsRunning() || !run.HasLesson()) return;
    const int delta = event->angleDelta().y();
    if (delta < 0 && run.CurrentPage() < run.PageCount() - 1)
        Apply(run.GoToPage(TypingRun::NextPage, 0, true));
    else if (delta > 0 && run.CurrentPage() > 0)
        Apply(run.GoToPage(TypingRun::PreviousPage, 0, true));
    Refresh();
}

void CTypeView::contextMenuEvent(QContextMenuEvent* event)
{
    hoverTip->Hide();
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(rect().center())
                                                                     : event->globalPos();
    showPointer();
    if (onContextMenu) onContextMenu(at);
}

void CTypeView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    caretBlink.Start();
    if (QWindow* w = window()->windowHandle()) {
        connect(w, &QWindow::xChanged, this, &CTypeView::followWindowMoves, Qt::UniqueConnection);
        connect(w, &QWindow::yChanged, this, &CTypeView::followWindowMoves, Qt::UniqueConnection);
    }
    update();
    CheckChangedOutside();
}

void CTypeView::focusOutEvent(QFocusEvent* event)
{
    hoverTip->Hide();
    shiftKeys.Forget();
    caretBlink.Stop();
    // Popups (the context menu) keep the composition for when they close.
    if (event->reason() != Qt::PopupFocusReason) {
        lastInputRect = QRect();
        DiscardComposition();
    }
    QWidget::focusOutEvent(event);
    update();
}

void CTypeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || OffersDroppedText(*event->mimeData())) {
        activateWindow();
        setFocus();
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CTypeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() || OffersDroppedText(*event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CTypeView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    if (!files.isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        TakeDroppedFiles(files);
    } else if (QString text; DroppedText(*data, text)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        SaveTextAsLesson(text);
    } else {
        event->ignore();
    }
}
