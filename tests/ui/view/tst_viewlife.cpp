/*
 * Drives a real CTypeView in a shown window with simulated keys, clicks, drops and focus changes,
 * then checks the resulting lesson state, settings, files, pixels and message texts. Tests go
 * through makeWindow, which names a lesson in the profile and lets the view load it as at startup.
 * A key that opens a modal dialog does not return until that dialog closes, so a ModalWatcher has
 * to be set up first and acts from inside the dialog's event loop. Message boxes go to one shared
 * AnsweringBoxes object, which init() resets before each test. The long lesson is written once and
 * reused, so no test may change it.
 */
#include "common/fonts.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "lessons/lessoncategory.h"
#include "settings/caboutdlg.h"
#include "settings/cviewmodedlg.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "support/answeringboxes.h"
#include "support/filebytes.h"
#include "support/signedinlearner.h"
#include "support/squarewave.h"
#include "support/utf16file.h"
#include "typing/commands.h"
#include "view/ctypeview.h"
#include "view/viewcommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives the exact bytes a saved lesson must have: the FF FE mark, then the string's 16-bit units
// as they lie in memory, which fits the mark on a little-endian machine. size() counts units, not
// bytes, hence the doubling: two Chinese characters give 2 + 4 = 6 bytes.
QByteArray utf16File(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Watches for the next modal dialog and acts on it once it is active; gives
// up after a few seconds (a dialog that never came fails the caller's checks).
class ModalWatcher final
{
public:
    // Polling starts at once, so construct the watcher just before the key or drop that opens the
    // dialog and keep it in scope until that call returns. The action runs inside that call, so it
    // may capture the caller's locals by reference. Results it stores there can be checked
    // afterwards, when the dialog is gone.
    explicit ModalWatcher(std::function<void(QWidget*)> act) : act(std::move(act))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // 500 ticks of 10 ms are about five seconds. Stopping here only prevents further
            // ticks; the current one still goes on and handles a dialog that has just appeared.
            if (++ticks > 500) timer.stop();
            if (!w || !w->isVisible()) return;
            // Must come before the wait below: qWaitFor processes events, so a running timer would
            // enter this lambda again and could run the actions twice.
            timer.stop();
            seen = w->windowTitle();
            // Keys go where the focus is: wait until the dialog has it.
            const bool ready = QTest::qWaitFor([w] {
                // No focus widget at all also counts as ready, for a dialog in which nothing takes
                // the focus. If the wait times out, the actions are skipped but the dialog is
                // still rejected below.
                const QWidget* focus = QApplication::focusWidget();
                return QApplication::activeWindow() == w &&
                       (!focus || focus == w || w->isAncestorOf(focus));
            });
            if (ready) this->act(w);
            // A dialog the actions left open would hang the test.
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                left = true;
                dialog->reject();
            }
        });
        timer.start();
    }
    // Stays empty until a dialog is found, so comparing it with a title proves both that a dialog
    // opened and that it was the right one.
    QString seen;
    bool left = false; // the dialog was still open after the actions

private:
    std::function<void(QWidget*)> act;
    QTimer timer;
    int ticks = 0;
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared, all on this one object,
// so the members below and the files on disk carry over from test to test.
class TestViewLife : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // Records the text of each message box and replies with the answer set here. It is installed
    // by address, so it has to be taken out again before this object dies.
    AnsweringBoxes boxes;
    // Ends in a separator, so a file name can be appended directly. The backslash form is what the
    // profile and Lesson().file hold; anything that touches the disk goes through NativePath
    // first.
    const QString articles = u"Data\\英文打字\\文章练习\\"_s;

    // The view in a window beside a line edit, so the focus can leave it.
    struct Window
    {
        // Owns the widgets: adding the view and the line edit to its layout makes them its
        // children, so the plain pointers below are valid only while the frame lives.
        std::unique_ptr<QWidget> frame;
        CTypeView* view = nullptr;
        ViewCommands* commands = nullptr;
        QLineEdit* other = nullptr;
    };

    // The lesson file must already exist when this is called. If the window never becomes active,
    // the result is an empty Window with a null view, which is why each caller verifies w.view
    // before using it.
    Window makeWindow(const QString& relative, int category)
    {
        // StartupLoad takes no path, so the lesson and its category have to be in the profile
        // before it runs.
        Profile().WriteProfileString(u"ItemInfo", u"FileName", relative);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", category);
        Window w;
        w.frame = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(w.frame.get());
        w.view = new CTypeView;
        w.view->setFixedSize(560, 420);
        w.other = new QLineEdit;
        layout->addWidget(w.view);
        layout->addWidget(w.other);
        w.commands = new ViewCommands(*w.view);
        // The accelerator lambda outlives this function, so it copies the pointer instead of
        // referring to the local w.
        ViewCommands* c = w.commands;
        ViewCommands::AddAccelerators(w.frame.get(), [c](int id) { c->OnCommand(id); });
        w.frame->show();
        // Focus and key handling depend on an active window, so nothing is loaded or typed before
        // this holds.
        if (!QTest::qWaitForWindowActive(w.frame.get())) return {};
        w.view->setFocus();
        w.view->StartupLoad();
        return w;
    }

    // After a dialog: the window active again (the offscreen platform has no
    // window manager to do it) and the view with the focus.
    static bool backInWindow(const Window& w)
    {
        w.frame->activateWindow();
        return QTest::qWaitFor(
            [&w] { return QApplication::activeWindow() == w.frame.get() && w.view->hasFocus(); });
    }

    // Sorted by name, so that two listings of an unchanged folder compare equal.
    QStringList lessonFiles() const
    {
        return QDir(NativePath(articles)).entryList(QDir::Files, QDir::Name);
    }

    // Plays a drag by hand: the enter event, then the drop, both delivered before the call
    // returns. Move is offered beside copy, and entered becomes true only if the target accepted
    // and settled on copy. The drop is sent even after a refused enter, so callers must check
    // entered. The caller keeps ownership of data.
    static void sendDrop(QWidget* target, QMimeData* data, bool* entered)
    {
        const QPoint at(40, 40);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        *entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

private Q_SLOTS:
    // Signing in comes before any lesson is written. The long text is 26 characters repeated 80
    // times, 2080 in all, which spreads over several pages; the go-to-page test needs at least
    // three.
    void initTestCase()
    {
        // The faces the settings name, as the program resolves them.
        RegisterFontSubstitutions();
        QVERIFY(dir.isValid());
        QVERIFY(SignInLearner(dir));
        MessageBox::SetCurrent(&boxes);
        QString longText;
        for (int i = 0; i < 80; ++i)
            longText += u"the quick brown fox jumps "_s;
        WriteUtf16File(NativePath(articles + u"long.txt"_s), longText);
    }

    // Also runs before each row of a data-driven test, so the exact comparisons of boxes.texts see
    // only the messages of their own run. Tests that need No set it themselves.
    void init()
    {
        OpenLearnerProfile();
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }

    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // Ctrl+E, the menu item and the dialog's keys; OK lays the view out again.
    void viewModeDialogLaysTheViewOut()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        TypingRun& run = w.view->Run();
        // The starting mode is checked so that the later change to Overlay is known to come from
        // the dialog.
        QCOMPARE(run.Layout().Mode(), int(PageLayout::LinePairs));
        const int pages = run.PageCount();
        // Moves to the second page; page indexes start at 0, so CurrentPage() is 1.
        QTest::keyClick(w.view, Qt::Key_Right);
        QCOMPARE(run.CurrentPage(), 1);

        ModalWatcher overlay([](QWidget* dlg) {
            // Each Alt key moves the focus to another field, so the next key goes to whatever has
            // the focus then, not to the dialog. End picks the last mode, which is stored as 3.
            // Ctrl+A selects the old line count, so that 2 replaces it instead of being added to
            // its digits.
            QTest::keyClick(dlg, Qt::Key_W, Qt::AltModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(dlg, Qt::Key_C, Qt::AltModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), u"2"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(w.view, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(overlay.seen, u"视图模式"_s);
        QCOMPARE(w.view->Settings().categories[CatEngText].viewMode, 3);
        QCOMPARE(w.view->Settings().window.lineCount, 2);
        QCOMPARE(run.Layout().Mode(), int(PageLayout::Overlay));
        QCOMPARE(run.Layout().LinesPerPage(), 2);
        // With two lines to a page the same text needs more pages, so the old page index no longer
        // fits. The check below therefore asks whether the caret lies in the half-open range of
        // the current page.
        QVERIFY(run.PageCount() > pages);
        // The caret's page is found again: it held the second page's first cell.
        QVERIFY(run.PageStart() <= run.Caret() && run.Caret() < run.PageEnd());

        // From the context menu, cancelled: nothing changes.
        QMenu* menu = w.commands->CreateContextMenu();
        // The entry is found by the command number stored in its data, so the test does not depend
        // on the label.
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == CmdViewMode) item = a;
        QVERIFY(item);
        ModalWatcher cancel([](QWidget* dlg) {
            // Home first moves the choice away from the stored mode; without that, Escape would
            // have nothing to discard and the unchanged value would prove nothing.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        item->trigger();
        delete menu;
        QCOMPARE(cancel.seen, u"视图模式"_s);
        QCOMPARE(w.view->Settings().categories[CatEngText].viewMode, 3);
        QCOMPARE(run.Layout().Mode(), int(PageLayout::Overlay));
    }

    // The keyboard a restore button brings back shows even after Cancel.
    void restoredKeyboardShowsAfterCancel()
    {
        WriteUtf16File(NativePath(u"Data\\英文打字\\基本键位\\keys.txt"_s), u"asdf jkl;"_s);
        // Has to be written before the window is made, so that the view starts without a keyboard
        // and its later appearance can come only from the restore button.
        Profile().WriteProfileInt(u"BaseKey", u"ShowKB", 0);
        Window w = makeWindow(u"Data\\英文打字\\基本键位\\keys.txt"_s, CatBaseKey);
        QVERIFY(w.view);
        QVERIFY(!w.view->Run().Keyboard());
        ModalWatcher restore([&w](QWidget* dlg) {
            // The setting is expected to change while the dialog is still open, before Escape. If
            // it never does, the macro returns from the lambda and the watcher rejects the dialog.
            QTest::keyClick(dlg, Qt::Key_D, Qt::AltModifier);
            // The mnemonic clicks after a short animation.
            QTRY_COMPARE(w.view->Settings().categories[CatBaseKey].showKeyboard, 1);
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::keyClick(w.view, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(restore.seen, u"视图模式"_s);
        QCOMPARE(w.view->Settings().categories[CatBaseKey].showKeyboard, 1);
        QVERIFY(w.view->Run().Keyboard());
    }

    // The focus is noted inside the watcher because the text box can be examined only while the
    // dialog is open. Return must close the dialog from there, and Ctrl+A must not count as
    // typing, so the run has not started.
    void aboutDialogFromCtrlA()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        bool textBoxFocused = false;
        ModalWatcher about([&textBoxFocused](QWidget* dlg) {
            auto* about = qobject_cast<CAboutDlg*>(dlg);
            textBoxFocused = about && QApplication::focusWidget() == about->TextBox();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(w.view, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(about.seen, u"关于青禾键苑"_s);
        QVERIFY(textBoxFocused);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!w.view->Run().IsRunning());
    }

    // The view looks for outside changes when it gets the focus back, so moving the focus to the
    // line edit and back stands for leaving the program. The test goes from no change, to a change
    // declined, to a second change accepted.
    void changedOutsideAskedOnce()
    {
        const QString path = NativePath(articles + u"edited.txt"_s);
        WriteUtf16File(path, u"old text"_s);
        Window w = makeWindow(articles + u"edited.txt"_s, CatEngText);
        QVERIFY(w.view);
        // Sets the time explicitly, 10 and then 20 seconds ahead, so each change has a distinct
        // stamp however coarse the file system's clock is. Opening with ReadWrite leaves the
        // contents as they are.
        auto touch = [&path](int seconds) {
            QFile f(path);
            return f.open(QIODevice::ReadWrite) &&
                   f.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                                 QFileDevice::FileModificationTime);
        };
        auto refocus = [&w] {
            w.other->setFocus();
            w.view->setFocus();
        };
        refocus();
        QVERIFY(boxes.texts.isEmpty());

        WriteUtf16File(path, u"new text"_s);
        QVERIFY(touch(10));
        boxes.answer = QMessageBox::No;
        // The second round must stay silent: declining settles this change, so exactly one
        // question is recorded. The first cell is still the o of "old text".
        refocus();
        refocus();
        QCOMPARE(boxes.texts,
                 QStringList{u"文件:\nedited.txt\n已经在外部被修改，是否重新加载文件？"_s});
        QCOMPARE(w.view->Run().Cells()[0].target, u'o');

        // A later change is asked about again; Yes reloads from the first page.
        QVERIFY(touch(20));
        boxes.answer = QMessageBox::Yes;
        refocus();
        QCOMPARE(boxes.texts.size(), 2);
        // Only the time was changed again; the n comes from the "new text" written earlier, which
        // the No had kept from being loaded.
        QCOMPARE(w.view->Run().Cells()[0].target, u'n');
        QCOMPARE(w.view->Run().Caret(), 0);
        refocus();
        QCOMPARE(boxes.texts.size(), 2);
    }

    // The clashing file shares its name with the lesson in use and stands between the two good
    // ones, so the test also shows that a failure does not stop the files after it. That gives 2
    // added and 1 failed. Second.TXT covers an upper-case extension, which must be accepted and
    // kept.
    void droppedLessonsAreCopiedWithoutOverwriting()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        QTemporaryDir outside;
        const QString first = outside.filePath(u"first.txt"_s);
        const QString second = outside.filePath(u"Second.TXT"_s);
        const QString clash = outside.filePath(u"long.txt"_s);
        WriteUtf16File(first, u"first lesson"_s);
        WriteUtf16File(second, u"second lesson"_s);
        WriteUtf16File(clash, u"not this one"_s);
        const QByteArray before = ReadFileBytes(NativePath(articles + u"long.txt"_s));

        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(first), QUrl::fromLocalFile(clash), QUrl::fromLocalFile(second)});
        bool entered = false;
        sendDrop(w.view, &data, &entered);
        QVERIFY(entered);
        QCOMPARE(boxes.texts, QStringList{u"共添加 2 个文件，失败 1 个。"_s});
        QCOMPARE(ReadFileBytes(NativePath(articles + u"long.txt"_s)), before);
        QCOMPARE(ReadFileBytes(NativePath(articles + u"first.txt"_s)),
                 utf16File(u"first lesson"_s));
        QCOMPARE(ReadFileBytes(NativePath(articles + u"Second.TXT"_s)),
                 utf16File(u"second lesson"_s));
        // The first one copied is opened.
        QCOMPARE(w.view->Lesson().file, articles + u"first.txt"_s);
        QVERIFY(w.frame->windowTitle().endsWith(u" - first.txt"_s));
        QCOMPARE(w.view->Run().Cells()[0].target, u'f');
        // The copies are removed to leave the lesson folder as it was; a second drop of the same
        // names would clash with them.
        QFile::remove(NativePath(articles + u"first.txt"_s));
        QFile::remove(NativePath(articles + u"Second.TXT"_s));
    }

    // The unreadable file comes first and two pictures follow, so the view has to pass over the
    // first and settle on the second. Each picture is one flat colour, so a single pixel tells
    // which was used. The open lesson must not change.
    void droppedPictureBecomesTheBackground()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        QTemporaryDir outside;
        const QString notPicture = outside.filePath(u"notes.bin"_s);
        const QString picture = outside.filePath(u"green.png"_s);
        const QString secondPicture = outside.filePath(u"blue.png"_s);
        {
            QFile f(notPicture);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no picture here");
        }
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        QVERIFY(green.save(picture));
        QImage blue(8, 8, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 200));
        QVERIFY(blue.save(secondPicture));

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(notPicture), QUrl::fromLocalFile(picture),
                      QUrl::fromLocalFile(secondPicture)});
        bool entered = false;
        sendDrop(w.view, &data, &entered);
        QVERIFY(entered);
        // Nothing is reported for a file that is not a picture.
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(w.view->Settings().look.backgroundType, int(ViewSettings::Picture));
        QCOMPARE(w.view->Settings().look.pictureFilePath, picture);
        QCOMPARE(w.view->Lesson().file, articles + u"long.txt"_s);
        // The corner outside the text box shows the picture (opacity 100).
        const QImage shown = w.view->grab().toImage();
        QCOMPARE(QColor(shown.pixel(1, 1)), QColor(0, 200, 0));
    }

    // Only the enter event is sent: data of an unknown format has to be refused there already.
    void dropOfNothingUsable()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        QMimeData data;
        data.setData(u"application/x-keywell-other"_s, "x");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.view, &enter);
        QVERIFY(!enter.isAccepted());
    }

    // Dropped text in any of the formats the course tree takes becomes a
    // new lesson, decoded by the charset the drop names.
    void droppedTextBecomesALesson_data()
    {
        // Both byte sequences spell the same two characters, four bytes in GBK and six in UTF-8,
        // so all rows share one expected file. The last row names no charset and must be read as
        // UTF-8.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("gbk only") << u"text/plain;charset=gbk"_s << QByteArray("\xCD\xCF\xB7\xC5");
        QTest::newRow("utf-8 named")
            << u"text/plain;charset=utf-8"_s << QByteArray("\xE6\x8B\x96\xE6\x94\xBE");
        QTest::newRow("plain") << u"text/plain"_s << QByteArray("\xE6\x8B\x96\xE6\x94\xBE");
    }
    void droppedTextBecomesALesson()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        const QStringList before = lessonFiles();
        QMimeData data;
        data.setData(format, bytes);
        bool entered = false;
        {
            // Return takes the file name the prompt suggests. The drop does not return until the
            // prompt is closed, so the watcher's scope can end right after it.
            ModalWatcher prompt([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
            sendDrop(w.view, &data, &entered);
        }
        QVERIFY(entered);
        // The suggested name is not known beforehand, so the new file is whatever remains after
        // the names listed earlier are taken out; exactly one may remain.
        QStringList added = lessonFiles();
        for (const QString& name : before)
            added.removeAll(name);
        QCOMPARE(added.size(), 1);
        QCOMPARE(ReadFileBytes(NativePath(articles + added.first())), utf16File(u"拖放"_s));
        QCOMPARE(w.view->Lesson().file, articles + added.first());
        QFile::remove(NativePath(articles + added.first()));
    }

    // Pastes twice: first with the name prompt cancelled, which must leave folder and lesson
    // alone, then with the suggested name accepted.
    void pasteSavesAndOpensANewLesson()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        const QStringList before = lessonFiles();
        // A cancelled name prompt leaves no file.
        QApplication::clipboard()->setText(u"pasted words"_s);
        {
            ModalWatcher prompt([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
            QTest::keyClick(w.view, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(lessonFiles(), before);
        QCOMPARE(w.view->Lesson().file, articles + u"long.txt"_s);

        QVERIFY(backInWindow(w));
        // Leaves the first page, so that page 0 and caret 0 after the paste show that the new
        // lesson really starts from its beginning.
        QTest::keyClick(w.view, Qt::Key_Right);
        {
            ModalWatcher prompt([](QWidget* dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
            QTest::keyClick(w.view, Qt::Key_V, Qt::ControlModifier);
        }
        QStringList added = lessonFiles();
        for (const QString& name : before)
            added.removeAll(name);
        QCOMPARE(added.size(), 1);
        const QString name = added.first();
        // The name is built from the time of saving, so only its shape can be checked: digit
        // groups, with semicolons in the time because Windows file names cannot contain colons.
        QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d \\d\\d;\\d\\d;\\d\\d\\.txt$"_s)
                     .match(name)
                     .hasMatch(),
                 qPrintable(name));
        QCOMPARE(ReadFileBytes(NativePath(articles + name)), utf16File(u"pasted words"_s));
        QCOMPARE(w.view->Lesson().file, articles + name);
        QCOMPARE(w.view->Run().CurrentPage(), 0);
        QCOMPARE(w.view->Run().Caret(), 0);
        QVERIFY(w.frame->windowTitle().endsWith(name));
        QFile::remove(NativePath(articles + name));
    }

    // Asks for one page too many, then for page 3. The refusal must show one message and leave the
    // dialog open with the rejected number selected, so that typing 3 replaces it. Page 3 for the
    // user is index 2 in the run.
    void goToPageDialogWithKeys()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        TypingRun& run = w.view->Run();
        QVERIFY(run.PageCount() >= 3);
        const int pages = run.PageCount();
        QString editAfterRefusal;
        ModalWatcher pos([&](QWidget* dlg) {
            // The current page number is selected, so typing replaces it.
            QTest::keyClicks(QApplication::focusWidget(), QString::number(pages + 1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            editAfterRefusal = edit ? edit->selectedText() : QString();
            QTest::keyClicks(QApplication::focusWidget(), u"3"_s);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Runs only if page 3 was refused too; it closes the dialog so the checks below can
            // report the failure.
            if (dlg->isVisible()) QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QTest::keyClick(w.view, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(pos.seen, u"定位到页"_s);
        QCOMPARE(boxes.texts, QStringList{u"页号的范围应该在 1 ～ %1 范围内。"_s.arg(pages)});
        QCOMPARE(editAfterRefusal, QString::number(pages + 1));
        QCOMPARE(run.CurrentPage(), 2);
        QCOMPARE(run.Caret(), run.PageStart());
    }

    // Typing "th" starts the run and puts the caret at 2. A letter key and then a right click must
    // each close the pause dialog and resume the run.
    void pauseDialogClosesOnAKeyOrAClick()
    {
        Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
        QVERIFY(w.view);
        TypingRun& run = w.view->Run();
        QTest::keyClicks(w.view, u"th"_s);
        QVERIFY(run.IsRunning());
        bool pausedWhileOpen = false;
        // Neither starting value passes the checks below, so they fail if the watcher's actions
        // never run.
        qint32 secondsWhileOpen = -1;
        ModalWatcher byKey([&](QWidget* dlg) {
            pausedWhileOpen = run.IsPaused();
            const qint32 before = run.ElapsedSeconds();
            (void)run.OnSecondTick(); // paused: it reports nothing
            // The tick is sent by hand during the pause; a difference of 0 shows that paused time
            // is not counted.
            secondsWhileOpen = run.ElapsedSeconds() - before;
            QTest::keyClick(dlg, Qt::Key_Q);
        });
        QTest::keyClick(w.view, Qt::Key_Escape);
        QCOMPARE(byKey.seen, u"暂停"_s);
        QVERIFY(pausedWhileOpen);
        QCOMPARE(secondsWhileOpen, 0);
        QVERIFY(run.IsRunning());
        QVERIFY(!run.IsPaused());
        // The closing key is not typed.
        QCOMPARE(run.Caret(), 2);

        QVERIFY(backInWindow(w));
        ModalWatcher byClick([](QWidget* dlg) { QTest::mouseClick(dlg, Qt::RightButton); });
        QTest::keyClick(w.view, Qt::Key_Escape);
        QCOMPARE(byClick.seen, u"暂停"_s);
        QVERIFY(!run.IsPaused());
        QVERIFY(backInWindow(w));
        // The third letter of "the" moves the caret from 2 to 3, which shows that typing goes on
        // where it stopped.
        QTest::keyClicks(w.view, u"e"_s);
        QCOMPARE(run.Caret(), 3);
    }

    // Radical practice takes plain letters; other lessons take the input method again.
    void noInputMethodInRadicalPractice()
    {
        const QString radicals = u"Data\\五笔打字\\五笔基础86版\\字根练习\\r.txt"_s;
        WriteUtf16File(NativePath(radicals), u"王土大木"_s);
        {
            // No here answers the hint and also asks not to see it again. The last window below
            // has a new view, so the answer must have been kept outside the first one.
            boxes.answer = QMessageBox::No;
            Window w = makeWindow(radicals, CatZigen86);
            QVERIFY(w.view);
            QVERIFY(w.view->Run().HasLesson());
            QVERIFY(!w.view->testAttribute(Qt::WA_InputMethodEnabled));
            // Asked through the base class, as Qt itself does; the call is virtual, so the view's
            // own answer is the one tested.
            QVERIFY(!static_cast<QWidget*>(w.view)->inputMethodQuery(Qt::ImEnabled).toBool());
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(boxes.texts.first().startsWith(u"五笔字根练习下只需要输入字符编码的第一笔"_s));
            // The first key of 王 is g.
            QTest::keyClick(w.view, Qt::Key_G);
            QCOMPARE(w.view->Run().Caret(), 1);
        }
        {
            Window w = makeWindow(articles + u"long.txt"_s, CatEngText);
            QVERIFY(w.view);
            QVERIFY(static_cast<QWidget*>(w.view)->inputMethodQuery(Qt::ImEnabled).toBool());
        }
        // Answered No: the hint is not shown again.
        boxes.texts.clear();
        Window w = makeWindow(radicals, CatZigen86);
        QVERIFY(w.view);
        QVERIFY(!w.view->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(boxes.texts.isEmpty());
    }

    // Lines stand a line height plus the row gap apart: the gap between two
    // rows of the upper box holds no text.
    void upperBoxRowsDoNotOverlap()
    {
        QString text;
        for (int i = 0; i < 20; ++i)
            text += u"汉字排列整齐，每行之间留有空隙。"_s;
        WriteUtf16File(NativePath(u"Data\\中文测试\\rows.txt"_s), text);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        Window w = makeWindow(u"Data\\中文测试\\rows.txt"_s, CatChiTest);
        QVERIFY(w.view);
        const TypingRun& run = w.view->Run();
        QCOMPARE(run.Layout().Mode(), int(PageLayout::TwoBoxes));
        const int lh = run.Layout().LineHeight();
        QVERIFY(lh >= 12);
        QList<int> rows;
        // Collects the distinct row positions of the current page. Cells of one row follow each
        // other, so comparing with the last position is enough.
        for (qsizetype i = run.PageStart(); i < run.PageEnd(); ++i)
            if (rows.isEmpty() || rows.last() != run.Cells()[i].y) rows.append(run.Cells()[i].y);
        QVERIFY(rows.size() >= 3);
        const QImage shown = w.view->grab().toImage();
        // The corner pixel gives the background colour; the gaps between rows must match it
        // exactly.
        const QRgb back = shown.pixel(1, 1);
        const int left = run.Layout().TextRect().left, right = run.Layout().TextRect().right;
        for (qsizetype r = 0; r + 1 < rows.size(); ++r) {
            QCOMPARE(rows[r + 1] - rows[r], lh + 10);
            // Leaves two pixels of tolerance on each side of the gap. With a line height of 20 and
            // rows at 100 and 130, it scans y from 122 to 127.
            for (int y = rows[r] + lh + 2; y < rows[r + 1] - 2; ++y)
                for (int x = left; x < right; ++x)
                    if (shown.pixel(x, y) != back)
                        QFAIL(qPrintable(u"text between rows at %1,%2"_s.arg(x).arg(y)));
        }
    }

    // Every wrong letter is taken and boxed: letters of a monospaced face
    // all measure the same, so none counts as wider than its target.
    void wrongCharacterBoxInAnEnglishLesson()
    {
        // One m is typed correctly, then 30 letters that all differ from z, so the caret ends at
        // 31. The 60 z leave a following cell for each wrong one, which the width calculation
        // below needs.
        WriteUtf16File(NativePath(articles + u"zz.txt"_s), u"m"_s + QString(60, u'z'));
        Window w = makeWindow(articles + u"zz.txt"_s, CatEngText);
        QVERIFY(w.view);
        const QString wrong = u"abcdefghijklnopqrstuvwxyABCXYZ"_s;
        QTest::keyClicks(w.view, u"m"_s + wrong);
        const TypingRun& run = w.view->Run();
        QCOMPARE(run.Caret(), 1 + wrong.size());
        const int lh = run.Layout().LineHeight();
        const int o = run.Layout().TypedRowOffset();
        QVERIFY(lh > 0);
        const QImage shown = w.view->grab().toImage();
        const QColor red(255, 0, 0);
        for (int i = 1; i <= wrong.size(); ++i) {
            const CHARDATA& cell = run.Cells()[i];
            QCOMPARE(cell.typed, wrong[i - 1].unicode());
            // A cell's width is the distance to the next cell, which holds only within one row. At
            // a line break the difference would be negative and the check below would fail.
            const int width = run.Cells()[i + 1].x - cell.x;
            QVERIFY(width > 2);
            // Checks the top left and bottom right corners of the box around the typed letter,
            // which stands o pixels below its target. The far corner is inclusive, hence the - 1.
            QCOMPARE(QColor(shown.pixel(cell.x, cell.y + o)), red);
            QCOMPARE(QColor(shown.pixel(cell.x + width - 1, cell.y + o + lh - 1)), red);
        }
        // The right character has no box.
        QVERIFY(QColor(shown.pixel(run.Cells()[0].x, run.Cells()[0].y + o)) != red);
    }

    // A playable sound, a file that only begins like one, and an empty file; all three must give
    // the same typing behaviour.
    void errorSoundNeverFails_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::newRow("sound") << SquareWaveWav();
        QTest::newRow("not a sound") << QByteArray("RIFF????nonsense");
        QTest::newRow("empty") << QByteArray();
    }

    void errorSoundNeverFails()
    {
        QFETCH(QByteArray, wav);
        const QString soundPath = NativePath(u"Error.wav"_s);
        {
            // The inner scope closes the file, so its contents are on disk before the view can use
            // the sound.
            QFile f(soundPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(wav);
        }
        WriteUtf16File(NativePath(u"Data\\英文打字\\基本键位\\keys.txt"_s), u"asdf jkl;"_s);
        Window w = makeWindow(u"Data\\英文打字\\基本键位\\keys.txt"_s, CatBaseKey);
        QVERIFY(w.view);
        // Without this setting no sound would be tried and the rest of the test would prove
        // nothing.
        QVERIFY(w.view->Settings().practice.soundTip);
        // Wrong keys are refused with the sound, whether or not it can play.
        QTest::keyClicks(w.view, u"xx"_s);
        QCOMPARE(w.view->Run().Caret(), 0);
        QTest::keyClicks(w.view, u"as"_s);
        QCOMPARE(w.view->Run().Caret(), 2);
        // Lets pending events run, so that a playback problem reported late would still show up in
        // the recorded messages.
        QTest::qWait(50);
        QVERIFY(boxes.texts.isEmpty());
        QFile::remove(soundPath);
    }
};

// The class is declared in this source file, so the moc output with its slot table has to be
// included here; without it the test would not link.
QTEST_MAIN(TestViewLife)
#include "tst_viewlife.moc"
