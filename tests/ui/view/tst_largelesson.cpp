// Large and strange lesson files, opened from the typing view and from the
// course dialog: a large one is asked about first and loads behind a
// progress dialog that can be cancelled; one that is no text (a picture, a
// pipe, a device) is refused without waiting on it.
// Whatever is declined, refused or cancelled, the lesson on show stays.
// The limits are made small here, so that the files stay a few MB.
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "lessons/cfileseldlg.h"
#include "lessons/cmytreectrl.h"
#include "lessons/coursetree.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonimporter.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/encodedtext.h"
#include "support/filebytes.h"
#include "support/signedinlearner.h"
#include "support/utf16file.h"
#include "typing/lessonload.h"
#include "view/ctypeview.h"
#include "view/lessonloader.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString folder = u"Data\\中文测试\\"_s;
const QString shownName = u"如何使用.txt"_s;
constexpr qint64 Limit = 1024 * 1024;

// 1.5 million characters: about 3 MB in UTF-16.
QString largeText()
{
    return u"春眠不觉晓，处处闻啼鸟。\r\n"_s.repeated(120000);
}

const QByteArray pngBytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x20\0\0\0\x20\x08\x06\0\0\0", 29);

struct HookGuard
{
    ~HookGuard() { LessonLoad::SetPieceHook({}); }
};

void drop(QWidget* target, const QString& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at(40, 40);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Acts once on each modal dialog that comes up while it lives, when the
// dialog is active.
class ModalWatcher final
{
public:
    explicit ModalWatcher(std::function<void(QWidget*)> act) : act(std::move(act))
    {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || QApplication::activeWindow() != w || handled.contains(w))
                return;
            handled.append(w);
            this->act(w);
        });
        timer.start(10);
    }

private:
    std::function<void(QWidget*)> act;
    QList<QPointer<QWidget>> handled;
    QTimer timer;
};

// The Cancel button of the progress dialog up now, if one is.
QPushButton* cancelButton(QWidget* modal)
{
    if (!qobject_cast<QProgressDialog*>(modal)) return nullptr;
    const auto buttons = modal->findChildren<QPushButton*>();
    return buttons.isEmpty() ? nullptr : buttons.first();
}

// Files that are no lesson text, by name: a picture named as a lesson, a
// pipe (opening it for reading would wait for a writer for ever) and a link
// to a device that never ends. Made under folder as each test needs.
bool makeNoText(const QString& path, const QString& kind)
{
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) return true;
    if (kind == u"picture") return WriteFileBytes(path, pngBytes);
    if (kind == u"pipe") return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return QFile::link(u"/dev/zero"_s, path);
}

void noTextKinds(const QStringList& kinds = {u"picture"_s, u"pipe"_s, u"device"_s})
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    const QHash<QString, QString> names{
        {u"picture"_s, u"图片.txt"_s}, {u"pipe"_s, u"管道.txt"_s}, {u"device"_s, u"设备.txt"_s}};
    for (const QString& kind : kinds)
        QTest::newRow(qPrintable(kind)) << names[kind] << kind;
}

// The learner's answer to "open it?" as a data column.
void yesOrNo()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

} // namespace

class TestLargeLesson : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QTemporaryDir outside;
    AnsweringBoxes boxes;
    std::unique_ptr<CTypeView> view;

    QString outsideFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = outside.filePath(name);
        return WriteFileBytes(path, bytes) ? path : QString();
    }

    // The lesson on show, as far as a learner can tell.
    struct Shown
    {
        QString file;
        QString caption;
        qsizetype length = 0;
        qsizetype caret = 0;
        bool running = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const
    {
        return {view->Lesson().file, view->window()->windowTitle(), view->Run().TextLength(),
                view->Run().Caret(), view->Run().IsRunning()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid() && outside.isValid());
        QVERIFY(SignInLearner(dir));
        MessageBox::SetCurrent(&boxes);
        LessonImporter::SetLargeSize(Limit);
        LessonLoader::SetBackgroundSize(Limit);
        WriteUtf16File(NativePath(folder + shownName), u"practice one two three"_s);
        WriteUtf16File(NativePath(folder + u"大课文.txt"_s), largeText());
    }

    void cleanupTestCase()
    {
        MessageBox::SetCurrent(nullptr);
        LessonImporter::SetLargeSize(0);
        LessonLoader::SetBackgroundSize(-1);
    }

    // Each test starts from the small lesson on show, a run under way in it.
    void init()
    {
        OpenLearnerProfile();
        Profile().WriteProfileString(u"ItemInfo", u"FileName", folder + shownName);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        view = std::make_unique<CTypeView>();
        CTypeView* v = view.get();
        auto* commands = new ViewCommands(*v);
        ViewCommands::AddAccelerators(v, [commands](int id) { commands->OnCommand(id); });
        view->resize(560, 420);
        view->show();
        QVERIFY(QTest::qWaitForWindowActive(v));
        view->setFocus();
        view->StartupLoad();
        QTest::keyClicks(v, u"pr"_s);
        QVERIFY(view->Run().IsRunning());
        QCOMPARE(view->Run().Caret(), 2);
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }

    void cleanup() { view.reset(); }

    void viewAsksBeforeALargeLesson_data() { yesOrNo(); }

    // Dropped on the view: copied in, then asked about. Yes loads it behind
    // the progress dialog while the window's event loop keeps running.
    void viewAsksBeforeALargeLesson()
    {
        QFETCH(bool, yes);
        const QString name = yes ? u"长文一.txt"_s : u"长文二.txt"_s;
        const QString file = outsideFile(name, Utf16Bytes(largeText(), true));
        QVERIFY(!file.isEmpty());
        const Shown before = shown();
        boxes.answer = yes ? QMessageBox::Yes : QMessageBox::No;
        const HookGuard guard;
        // A slow disk: each piece takes a while.
        LessonLoad::SetPieceHook([](const LessonLoad&) { QThread::msleep(60); });
        QString progressTitle;
        const ModalWatcher watcher([&progressTitle](QWidget* w) {
            if (qobject_cast<QProgressDialog*>(w)) progressTitle = w->windowTitle();
        });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(10);

        drop(view.get(), file);
        ticker.stop();

        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].startsWith(name + u'\n'));
        QVERIFY(
            boxes.texts[0].contains(CourseTree::FormatFileSize(quint64(QFileInfo(file).size()))));
        QCOMPARE(boxes.lastIcon, QMessageBox::Question);
        if (!yes) {
            QCOMPARE(shown(), before);
            QVERIFY(progressTitle.isEmpty());
            return;
        }
        QCOMPARE(view->Lesson().file, folder + name);
        QCOMPARE(view->Run().TextLength(), largeText().size() - 120000); // CR LF is one cell
        QVERIFY(!view->Run().IsRunning());
        // The Chinese test opens on a random page.
        QCOMPARE(view->Run().Caret(), view->Run().PageStart());
        QVERIFY(view->window()->windowTitle().endsWith(name));
        QCOMPARE(progressTitle, MessageBox::Title());
        // Three pieces of 60 ms: the window's timers ran meanwhile.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    // Cancelled while it loads: the lesson on show, and the run in it, go on.
    void cancelKeepsTheLessonAndItsRun()
    {
        const QString file = outsideFile(u"取消.txt"_s, Utf16Bytes(largeText(), true));
        const Shown before = shown();
        const HookGuard guard;
        // The load waits at its first piece until it is cancelled.
        LessonLoad::SetPieceHook([](const LessonLoad& load) {
            while (!load.IsCancelled())
                QThread::msleep(1);
        });
        bool cancelled = false;
        const ModalWatcher watcher([&cancelled](QWidget* w) {
            QPushButton* cancel = cancelButton(w);
            if (!cancel || cancel->text() != u"取消"_s) return;
            QTest::mouseClick(cancel, Qt::LeftButton);
            cancelled = true;
        });
        drop(view.get(), file);
        QVERIFY(cancelled);
        QCOMPARE(shown(), before);
        QCOMPARE(view->Run().Cells()[0].typed, u'p');
        // Typing goes on where it was.
        QTest::keyClicks(view.get(), u"a"_s);
        QCOMPARE(view->Run().Caret(), 3);
        QVERIFY(view->Run().IsRunning());
    }

    // A dropped link is taken for what it links to: no lesson by its name.
    void droppedNoTextIsRefused_data() { noTextKinds({u"picture"_s, u"pipe"_s}); }

    // A dropped "lesson" that is no text is not copied, and says so.
    void droppedNoTextIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        const QString file = outside.filePath(name);
        QVERIFY(makeNoText(file, kind));
        const Shown before = shown();
        drop(view.get(), file);
        QCOMPARE(boxes.texts, QStringList{name + u"\n不是文本文件"_s});
        QCOMPARE(boxes.lastIcon, QMessageBox::Warning);
        QVERIFY(!QFileInfo::exists(NativePath(folder + name)));
        QCOMPARE(shown(), before);
    }

    void startupOnNoTextGoesOn_data() { noTextKinds(); }

    // The lesson of the last session became no text: the window still
    // comes up, says why, and shows no lesson.
    void startupOnNoTextGoesOn()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QVERIFY(makeNoText(NativePath(folder + name), kind));
        view.reset();
        boxes.texts.clear();
        Profile().WriteProfileString(u"ItemInfo", u"FileName", folder + name);
        view = std::make_unique<CTypeView>();
        view->resize(560, 420);
        view->show();
        view->StartupLoad();
        QCOMPARE(boxes.texts, QStringList{name + u"\n不是文本文件"_s});
        QVERIFY(!view->Run().HasLesson());
    }

    // The lesson on show, changed outside into something that is no text:
    // reloading it is refused, the old text stays, and that change is not
    // asked about again.
    void reloadOfNoTextIsRefused()
    {
        const QString path = NativePath(folder + shownName);
        const QByteArray old = ReadFileBytes(path);
        const Shown before = shown();
        QVERIFY(WriteFileBytes(path, pngBytes));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(30),
                                  QFileDevice::FileModificationTime));
        }
        auto refocus = [this] {
            view->clearFocus();
            view->setFocus();
        };
        refocus();
        refocus();
        QVERIFY(WriteFileBytes(path, old));
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts[0].contains(u"已经在外部被修改"_s));
        QCOMPARE(boxes.texts[1], shownName + u"\n不是文本文件"_s);
        QCOMPARE(shown(), before);
    }

    void courseDialogAsksBeforeALargeLesson_data() { yesOrNo(); }

    // Asked when OK is pressed: No keeps the dialog open and changes
    // nothing; Yes closes it and opens the lesson without asking again.
    void courseDialogAsksBeforeALargeLesson()
    {
        QFETCH(bool, yes);
        boxes.answer = yes ? QMessageBox::Yes : QMessageBox::No;
        const Shown before = shown();
        const QStringList course = view->Course().Lessons();
        bool stayedOpen = false;
        const ModalWatcher watcher([&stayedOpen](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            const auto found = dlg->Tree()->findItems(u"大课文.txt"_s, Qt::MatchRecursive);
            if (found.size() != 1) return;
            dlg->Tree()->setCurrentItem(found.first());
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
            stayedOpen = dlg->isVisible();
            if (stayedOpen) QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::keyClick(view.get(), Qt::Key_F2);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].startsWith(u"大课文.txt\n"_s));
        QCOMPARE(stayedOpen, !yes);
        if (!yes) {
            QCOMPARE(shown(), before);
            QCOMPARE(view->Course().Lessons(), course);
            return;
        }
        QCOMPARE(view->Lesson().file, folder + u"大课文.txt"_s);
        QCOMPARE(view->Run().TextLength(), largeText().size() - 120000);
    }

    // Cancelled after the dialog closed: the lesson, its category and the
    // course are the ones from before.
    void courseDialogCancelRestoresEverything()
    {
        const Shown before = shown();
        const QStringList course = view->Course().Lessons();
        const HookGuard guard;
        LessonLoad::SetPieceHook([](const LessonLoad& load) {
            while (!load.IsCancelled())
                QThread::msleep(1);
        });
        bool cancelled = false;
        const ModalWatcher watcher([&cancelled](QWidget* w) {
            if (QPushButton* cancel = cancelButton(w)) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                cancelled = true;
                return;
            }
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            const auto found = dlg->Tree()->findItems(u"大课文.txt"_s, Qt::MatchRecursive);
            if (found.size() != 1) return;
            dlg->Tree()->setCurrentItem(found.first());
            // The progress dialog comes once this one has closed.
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
        });
        QTest::keyClick(view.get(), Qt::Key_F2);
        QVERIFY(cancelled);
        QCOMPARE(shown(), before);
        QCOMPARE(view->Lesson().category, int(CatChiTest));
        QCOMPARE(view->Course().Lessons(), course);
    }

    // Browsing shows why instead of the text; OK refuses and stays.
    // The dialog lists no pipe.
    void courseDialogRefusesNoText_data() { noTextKinds({u"picture"_s, u"device"_s}); }

    void courseDialogRefusesNoText()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QVERIFY(makeNoText(NativePath(folder + name), kind));
        const Shown before = shown();
        QString preview;
        bool stayedOpen = false;
        const ModalWatcher watcher([&](QWidget* w) {
            auto* dlg = qobject_cast<CFileSelDlg*>(w);
            if (!dlg) return;
            const auto found = dlg->Tree()->findItems(name, Qt::MatchRecursive);
            if (found.size() != 1) return;
            dlg->Tree()->setCurrentItem(found.first());
            preview = dlg->PreviewText();
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
            stayedOpen = dlg->isVisible();
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::keyClick(view.get(), Qt::Key_F2);
        QCOMPARE(preview, name + u"\n不是文本文件"_s);
        QVERIFY(stayedOpen);
        QCOMPARE(boxes.texts, QStringList{name + u"\n不是文本文件"_s});
        QCOMPARE(shown(), before);
    }

    // A lesson longer than a slice is laid out again between the window's
    // events (slices of 40 cells here): the call returns with the page shown
    // placed, typing goes on meanwhile, a second change starts it afresh,
    // and the pages and every cell end where a relayout at once puts them.
    void relayoutInSlices()
    {
        const QString name = u"分片.txt"_s;
        WriteUtf16File(NativePath(folder + name),
                       u"the quick brown fox jumps over the lazy dog. "_s.repeated(60));
        QVERIFY(view->OpenCourseLesson(folder + name));
        TypingRun& run = view->Run();
        (void)run.GoToPage(3, 0, true);
        QTest::keyClicks(view.get(), run.Cells()[run.Caret()].target == u't' ? u"th"_s : u"xx"_s);
        QVERIFY(run.IsRunning());
        const qsizetype caret = run.Caret(), start = run.PageStart();
        const QString typed =
            QString(QChar(run.Cells()[caret - 2].typed)) + QChar(run.Cells()[caret - 1].typed);

        CTypeView::SetRelayoutSlice(40);
        ViewSettings::Look look = view->Settings().look;
        look.charExtra = 4;
        view->ApplyLook(look);
        QVERIFY(view->IsLayingOut());
        // The page shown is placed already, from where it began.
        QCOMPARE(run.PageStart(), start);
        QCOMPARE(run.Caret(), caret);
        QCOMPARE(int(run.Cells()[start].x), run.Layout().TextRect().left);
        QVERIFY(run.Cells()[start + 1].x >= run.Cells()[start].x + 4);
        QTest::keyClick(view.get(), Qt::Key_Backspace);
        QTest::keyClicks(view.get(), u"q"_s);
        QCOMPARE(run.Caret(), caret);
        QVERIFY(run.IsRunning());

        // Changed again before it ended.
        look.charExtra = 7;
        view->ApplyLook(look);
        QVERIFY(view->IsLayingOut());
        QTRY_VERIFY_WITH_TIMEOUT(!view->IsLayingOut(), 10000);
        QVERIFY(run.IsRunning());
        QCOMPARE(run.Caret(), caret);
        QCOMPARE(QChar(run.Cells()[caret - 2].typed), typed[0]);
        QCOMPARE(QChar(run.Cells()[caret - 1].typed), u'q');
        QVERIFY(run.PageStart() <= caret && caret < run.PageEnd());

        // Each page placed as it is turned to, as a relayout at once places it.
        const std::vector<qsizetype> starts = run.Layout().PageStarts();
        QVERIFY(starts.size() > 5);
        std::vector<CHARDATA> sliced(run.Cells(), run.Cells() + run.TextLength());
        for (int p = 0; p + 1 < int(starts.size()); ++p) {
            (void)run.GoToPage(p, 0, false);
            std::copy(run.Cells() + run.PageStart(), run.Cells() + run.PageEnd(),
                      sliced.begin() + run.PageStart());
        }
        CTypeView::SetRelayoutSlice(std::numeric_limits<qsizetype>::max());
        view->Relayout();
        CTypeView::SetRelayoutSlice(0);
        QVERIFY(!view->IsLayingOut());
        QCOMPARE(run.Layout().PageStarts(), starts);
        for (qsizetype i = 0; i < run.TextLength(); ++i)
            QVERIFY2(sliced[size_t(i)].x == run.Cells()[i].x &&
                         sliced[size_t(i)].y == run.Cells()[i].y,
                     qPrintable(QString::number(i)));
    }

    // Typing past the page shown while the relayout goes on finishes it: the
    // caret goes on on the page the new layout puts it on.
    void pageTurnFinishesTheRelayout()
    {
        const QString name = u"翻页.txt"_s;
        WriteUtf16File(NativePath(folder + name), u"abcdefghij "_s.repeated(300));
        QVERIFY(view->OpenCourseLesson(folder + name));
        TypingRun& run = view->Run();
        (void)run.GoToPage(2, 0, true);
        CTypeView::SetRelayoutSlice(40);
        ViewSettings::Look look = view->Settings().look;
        look.charExtra = 3;
        view->ApplyLook(look);
        CTypeView::SetRelayoutSlice(0);
        QVERIFY(view->IsLayingOut());
        const qsizetype end = run.PageEnd();
        QString keys;
        for (qsizetype i = run.Caret(); i <= end; ++i)
            keys += QChar(run.Cells()[i].target);
        QTest::keyClicks(view.get(), keys);
        QVERIFY(!view->IsLayingOut());
        QCOMPARE(run.Caret(), end + 1);
        QVERIFY(run.PageStart() <= run.Caret() && run.Caret() < run.PageEnd());
        const std::vector<qsizetype>& starts = run.Layout().PageStarts();
        QCOMPARE(run.PageStart(), starts[size_t(run.CurrentPage())]);
        QCOMPARE(int(run.Cells()[run.PageStart()].x), run.Layout().TextRect().left);
    }
};

QTEST_MAIN(TestLargeLesson)
#include "tst_largelesson.moc"
