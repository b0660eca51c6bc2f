/*
 * Tests the sign-in dialog against real files in a temporary program folder: which user it opens
 * on, how the edit and the list follow each other, which names it refuses, and how deleting,
 * locking and failing writes are told. init() builds the folder with four users and installs
 * ScriptedBoxes, which answers message boxes from a queue and records them. A test may prepare
 * Config.ini, then shows a dialog, acts on its widgets by object name and compares the dialog's
 * result, the recorded boxes and the last user name on disk. Preparation has to come before the
 * dialog is built, as it takes its users and the remembered name from there.
 */
#include "common/checkedfile.h"
#include "common/fonts.h"
#include "common/inifile.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/writenotice.h"
#include "settings/clogindlg.h"
#include "settings/users.h"
#include "support/contrast.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Answers message boxes from a list and remembers what they said.
class ScriptedBoxes final : public MessageBox
{
public:
    // One box as it was asked for, so tests can check its icon, buttons and default as well as its
    // text.
    struct Shown
    {
        QMessageBox::Icon icon;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    QList<Shown> shown;
    // Taken from the front, one for each box shown, so the order must be the order in which the
    // dialog asks.
    QList<QMessageBox::StandardButton> answers;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton def) override
    {
        shown.append({icon, text, buttons, def});
        // With no answer queued the box gives its default button, so an unexpected box cannot
        // block the test; it still shows up in the recorded list.
        return answers.isEmpty() ? def : answers.takeFirst();
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
};

// Creates an empty file, or empties one that is there. The folder must exist already; false means
// that the file could not be opened.
bool touch(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

class TstCLoginDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegisterFontSubstitutions(); }
    void init();
    void cleanup();
    void layout();
    void readableUnderADarkPalette();
    void longNamesScrollSideways();
    void opensOnTheLastUser();
    void forgottenUserStartsEmptyAndCancelClearsIt();
    void typingTomSelectsTomAndSignsInAsTom();
    void blanksAroundANameGo();
    void refusedNames_data();
    void refusedNames();
    void pathLength();
    void listDrivesTheEdit();
    void doubleClickSignsIn();
    void deleteThenCancelClearsLastUser();
    void deleteAnsweredNoKeepsTheUser();
    void deleteWithoutSelectionAsksNothing();
    void failedDeleteIsReported();
    void newUserSignsIn();
    void unwritableConfigIsHandedOn();
    void userHeldElsewhereIsRefused();
    void readOnlyFolderUserIsCopiedAndToldOnce();

private:
    void show(CLoginDlg& dlg);
    QString lastUser() const;

    std::unique_ptr<QTemporaryDir> dir;
    QString users;
    ScriptedBoxes boxes;
};

void TstCLoginDlg::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Users and the dialog find their files through this folder, so it must be set before either
    // is used.
    SetProgramFolder(dir->path());
    // The slash at the end lets the tests build paths by plain joining, as in users + name +
    // ".tcfg".
    users = dir->filePath(u"Users/"_s);
    QVERIFY(QDir().mkpath(users));
    // Mixed case and one Chinese name, created out of order, so that sorting and matching have
    // something to show. The sorted list is ann, Bob, Tom, 张三, and the tests use these row
    // numbers.
    for (const QString& name : {u"Tom"_s, u"ann"_s, u"张三"_s, u"Bob"_s})
        QVERIFY(touch(users + name + u".tcfg"_s));
    // Drops both the boxes recorded and the answers left over from the test before.
    boxes = ScriptedBoxes();
    MessageBox::SetCurrent(&boxes);
}

void TstCLoginDlg::cleanup()
{
    MessageBox::SetCurrent(nullptr);
}

// The prompt stands on the picture: dark text there, whatever the desktop's
// palette gives the other controls.
void TstCLoginDlg::readableUnderADarkPalette()
{
    // Declared before the dialog, so the dark palette is in force when the dialog is built and
    // lasts until it is destroyed.
    const DarkPaletteScope dark;
    CLoginDlg dlg;
    show(dlg);
    const QString unreadable = UnreadableText(dlg);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
}

// Waits until the window is active and not merely visible, because focus checks and the Alt
// mnemonics depend on it.
void TstCLoginDlg::show(CLoginDlg& dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

QString TstCLoginDlg::lastUser() const
{
    return IniFile::ReadString(dir->filePath(u"Config.ini"_s), u"Users", u"LastUserName",
                               u"<none>"_s);
}

void TstCLoginDlg::layout()
{
    CLoginDlg dlg;
    show(dlg);
    QCOMPARE(dlg.windowTitle(), u"青禾键苑 - 用户登录"_s);
    QVERIFY(!dlg.windowIcon().isNull());
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    auto* ok = dlg.findChild<QPushButton*>(u"okButton"_s);
    auto* exit = dlg.findChild<QPushButton*>(u"exitButton"_s);
    auto* del = dlg.findChild<QPushButton*>(u"deleteButton"_s);
    // All five are checked before any is used, as findChild gives null when an object name does
    // not match.
    QVERIFY(list && edit && ok && exit && del);
    QCOMPARE(ok->text(), u"确定"_s);
    QCOMPARE(exit->text(), u"退出"_s);
    QCOMPARE(del->text(), u"删除用户(&D)"_s);
    QVERIFY(ok->isDefault());
    // Sorted ignoring case; every item 16 pixels high.
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    QCOMPARE(items, (QStringList{u"ann"_s, u"Bob"_s, u"Tom"_s, u"张三"_s}));
    QCOMPARE(list->visualItemRect(list->item(1)).height(), 16);
    // Edit and list in a column on the left, buttons on the right, inside the picture.
    QVERIFY(edit->geometry().bottom() < list->geometry().top());
    QVERIFY(list->geometry().right() < ok->geometry().left());
    QVERIFY(ok->geometry().bottom() < exit->geometry().top());
    QVERIFY(exit->geometry().bottom() < del->geometry().top());
    QVERIFY2(dlg.width() <= CLoginDlg::BackgroundWidth, qPrintable(QString::number(dlg.width())));
    QVERIFY(dlg.height() <= CLoginDlg::BackgroundHeight);
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    QCOMPARE(dlg.minimumSize(), dlg.maximumSize());
    // Alt+S goes to the edit through the label.
    QCOMPARE(dlg.findChild<QLabel*>()->buddy(), edit);

    const QImage picture = CLoginDlg::BackgroundPicture();
    QCOMPARE(picture.size(), QSize(390, 312));
    QCOMPARE(picture.depth(), 24);
    // The picture shows through around the controls.
    const QImage shot = dlg.grab().toImage().convertToFormat(QImage::Format_RGB888);
    // A point 4 pixels in from the lower right corner, where no control lies. The same coordinates
    // serve for both images, as the picture is drawn unscaled from the top left.
    const QPoint free(dlg.width() - 4, dlg.height() - 4);
    QCOMPARE(shot.pixel(free), picture.pixel(free));
}

void TstCLoginDlg::longNamesScrollSideways()
{
    {
        CLoginDlg dlg;
        show(dlg);
        // A maximum of 0 means nothing to scroll: the four short names fit the width.
        QCOMPARE(dlg.findChild<QListWidget*>(u"userList"_s)->horizontalScrollBar()->maximum(), 0);
    }
    // Added between the two dialogs, since the list is filled from the folder when a dialog is
    // made.
    QVERIFY(touch(users + QString(80, u'w') + u".tcfg"_s));
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(list->findItems(QString(80, u'w'), Qt::MatchExactly).first()->sizeHint().height(), 16);
}

void TstCLoginDlg::opensOnTheLastUser()
{
    // Blanks and capitals are put in on purpose: the edit shows the name trimmed but in its stored
    // case, while the list finds ann without regard to case.
    QVERIFY(Users::SetLastUserName(u"  ANN "_s));
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QCOMPARE(edit->text(), u"ANN"_s);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), u"ann"_s);
    QVERIFY(edit->hasFocus());
    // OK signs in under the list's spelling.
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"ann"_s);
    QCOMPARE(lastUser(), u"ann"_s);
}

void TstCLoginDlg::forgottenUserStartsEmptyAndCancelClearsIt()
{
    // No settings file exists for this name, so the dialog must not offer it.
    QVERIFY(Users::SetLastUserName(u"Gone"_s));
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QCOMPARE(edit->text(), QString());
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // Cancelling overwrites the stale name with an empty one; it would still read "Gone" if the
    // dialog had left the entry alone.
    QCOMPARE(lastUser(), QString());
}

void TstCLoginDlg::typingTomSelectsTomAndSignsInAsTom()
{
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QTest::keyClicks(edit, u"to"_s);
    // Only a whole name selects: "to" is just the start of Tom, "tom" matches without regard to
    // case, and "tomx" loses the match again.
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(edit, Qt::Key_M);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), u"Tom"_s);
    QCOMPARE(edit->text(), u"tom"_s); // the edit keeps what was typed
    QTest::keyClick(edit, Qt::Key_X);
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(list->selectedItems().first()->text(), u"Tom"_s);

    QTest::mouseClick(dlg.findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"Tom"_s);
    // Signing in replaces the typed "tom" with the spelling of the list, so the file name and the
    // remembered name agree.
    QCOMPARE(edit->text(), u"Tom"_s);
    QCOMPARE(lastUser(), u"Tom"_s);
    QVERIFY(boxes.shown.isEmpty());
}

void TstCLoginDlg::blanksAroundANameGo()
{
    CLoginDlg dlg;
    show(dlg);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QTest::keyClicks(edit, u"  tom  "_s);
    // Key_Enter is the key on the number pad; the other tests use Key_Return, and both must sign
    // in.
    QTest::keyClick(edit, Qt::Key_Enter);
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"Tom"_s);
    QCOMPARE(lastUser(), u"Tom"_s);
}

void TstCLoginDlg::refusedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Shared by the three rows whose names hold a character that may not stand in a file name.
    const QString forbidden = u"用户名不能包含以下字符之一\n\\/:*?\"<>|"_s;
    QTest::newRow("nothing") << QString() << u"请输入或选择用户名。"_s;
    QTest::newRow("blanks only") << u"   "_s << u"请输入或选择用户名。"_s;
    QTest::newRow("slash") << u"a/b"_s << forbidden;
    QTest::newRow("question mark") << u"who?"_s << forbidden;
    QTest::newRow("backslash") << u"a\\b"_s << forbidden;
    // The blanks show that trimming comes before the check: " . " is refused as a dot.
    QTest::newRow("dot") << u" . "_s << u"用户名不能是“.”或“..”。"_s;
    QTest::newRow("dot dot") << u".."_s << u"用户名不能是“.”或“..”。"_s;
    QTest::newRow("long") << QString(300, u'x') << u"用户名过长。"_s;
    // Pasted, since a line edit takes no control character from the keyboard.
    QTest::newRow("line break") << u"Tom\nEntryIndex=3"_s << u"用户名不能包含换行符等控制字符。"_s;
    QTest::newRow("escape") << u"a\u001Bb"_s << u"用户名不能包含换行符等控制字符。"_s;
}

void TstCLoginDlg::refusedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The remembered name serves as a marker: a refused sign-in must leave it as Bob. It also
    // fills the edit at the start, which is why the edit is cleared before typing.
    QVERIFY(Users::SetLastUserName(u"Bob"_s));
    CLoginDlg dlg;
    show(dlg);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    auto* ok = dlg.findChild<QPushButton*>(u"okButton"_s);
    edit->clear();
    // Chooses the way in: a name with a character below 0x20, such as the line break (0x0A) or
    // escape (0x1B), is inserted as a paste would be, and the others are typed.
    if (std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() < 0x20; }))
        edit->insert(typed);
    else
        QTest::keyClicks(edit, typed);
    // Takes the focus away from the edit, so that the check below proves that the dialog gives it
    // back after the message.
    ok->setFocus();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, message);
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Information);
    QCOMPARE(boxes.shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(dlg.isVisible());
    QVERIFY(edit->hasFocus());
    // The edit is left with the trimmed text: " . " becomes "." and three blanks become nothing.
    QCOMPARE(edit->text(), typed.trimmed());
    QCOMPARE(lastUser(), u"Bob"_s);
    // A name such as a/b must not leave a folder behind.
    QVERIFY(QDir(users).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void TstCLoginDlg::pathLength()
{
    // The longest name whose settings path still fits. MaxPath is 260, so with a users folder of
    // 20 characters and the 5 of ".tcfg" the room is 260 - 1 - 25 = 234; that name gives a path of
    // 259 and is accepted, and one of 235 gives 260 and is refused.
    const int room = Users::MaxPath - 1 - int((users + u".tcfg"_s).size());
    // Guards the test itself: a very deep temporary folder would leave no name to try.
    QVERIFY(room > 5);
    for (int extra : {0, 1}) {
        boxes.shown.clear();
        CLoginDlg dlg;
        show(dlg);
        auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
        const QString name(room + extra, u'n');
        edit->setText(name);
        QCOMPARE(Users::SettingsPath(name).size(), 259 + extra);
        QTest::keyClick(edit, Qt::Key_Return);
        if (extra == 0) {
            QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
            QVERIFY(boxes.shown.isEmpty());
        } else {
            QTRY_COMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].text, u"用户名过长。"_s);
            QVERIFY(dlg.isVisible());
        }
    }
}

void TstCLoginDlg::listDrivesTheEdit()
{
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    // Mouse events go to the viewport, which is also what visualItemRect measures from. Row 2 is
    // Tom; Down then moves to 张三 and Home to ann.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(edit->text(), u"Tom"_s);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(edit->text(), u"张三"_s);
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(edit->text(), u"ann"_s);
    // Tab goes from the list to OK; Return there signs in.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(dlg.findChild<QPushButton*>(u"okButton"_s)->hasFocus());
    // Sent to whichever widget has the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"ann"_s);
}

void TstCLoginDlg::doubleClickSignsIn()
{
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    const QPoint at = list->visualItemRect(list->item(1)).center();
    // As with a real mouse, a single click comes first and selects Bob; it must not sign in before
    // the double click does.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"Bob"_s);
    QCOMPARE(lastUser(), u"Bob"_s);
}

void TstCLoginDlg::deleteThenCancelClearsLastUser()
{
    QVERIFY(Users::SetLastUserName(u"Tom"_s));
    // Tom gets a data folder with content besides the settings file, so that the deletion has both
    // to remove.
    QVERIFY(QDir().mkpath(users + u"Tom/错字收集"_s));
    QVERIFY(touch(users + u"Tom/课程列表.dat"_s));
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QCOMPARE(list->selectedItems().first()->text(), u"Tom"_s);

    boxes.answers = {QMessageBox::Yes};
    QTest::keyClick(edit, Qt::Key_D, Qt::AltModifier);
    // The mnemonic clicks the button a moment later, hence the wait. Show() returns at once, so
    // when the test sees the recorded box the deletion in the same handler has already run, and
    // the checks below need no waiting.
    QTRY_COMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, u"确定要删除这个用户吗？"_s);
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Question);
    QCOMPARE(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a careless Return deletes nothing.
    QCOMPARE(boxes.shown[0].defaultButton, QMessageBox::No);
    QVERIFY(!QFile::exists(users + u"Tom.tcfg"_s));
    QVERIFY(!QFile::exists(users + u"Tom"_s));
    QCOMPARE(list->count(), 3);
    QVERIFY(list->findItems(u"Tom"_s, Qt::MatchFixedString).isEmpty());
    QCOMPARE(edit->text(), QString());
    QVERIFY(edit->hasFocus());
    QVERIFY(list->selectedItems().isEmpty());

    QTest::mouseClick(dlg.findChild<QPushButton*>(u"exitButton"_s), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // The remembered user no longer exists, so leaving without a sign-in clears the name.
    QCOMPARE(lastUser(), QString());
}

void TstCLoginDlg::deleteAnsweredNoKeepsTheUser()
{
    QVERIFY(Users::SetLastUserName(u"Tom"_s));
    CLoginDlg dlg;
    show(dlg);
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    // The answer is given explicitly, though No is the default as well. Tom is selected because he
    // is the remembered user.
    boxes.answers = {QMessageBox::No};
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(QFile::exists(users + u"Tom.tcfg"_s));
    QCOMPARE(list->count(), 4);
    // The remembered user is still there: cancelling keeps the name.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(lastUser(), u"Tom"_s);
}

void TstCLoginDlg::deleteWithoutSelectionAsksNothing()
{
    // No last user has been written in the new folder, so the dialog opens with nothing selected.
    CLoginDlg dlg;
    show(dlg);
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    QVERIFY(boxes.shown.isEmpty());
    QCOMPARE(dlg.findChild<QListWidget*>(u"userList"_s)->count(), 4);
}

void TstCLoginDlg::failedDeleteIsReported()
{
    CLoginDlg dlg;
    show(dlg);
    // Bob's settings file turns into a folder that holds something: it cannot be removed.
    QVERIFY(QFile::remove(users + u"Bob.tcfg"_s));
    // Done after the dialog is shown, so its list still has Bob. The inner folder matters, because
    // an empty folder could be removed.
    QVERIFY(QDir().mkpath(users + u"Bob.tcfg/inner"_s));
    auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    boxes.answers = {QMessageBox::Yes};
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    // The first box is the question, answered Yes; the second reports the failure.
    QCOMPARE(boxes.shown.size(), 2);
    QCOMPARE(boxes.shown[1].text, u"删除用户文件失败。"_s);
    QCOMPARE(boxes.shown[1].icon, QMessageBox::NoIcon);
    // A failed deletion leaves the entry in the list and the name in the edit, so the user can try
    // again.
    QCOMPARE(list->count(), 4);
    QCOMPARE(edit->text(), u"Bob"_s);
}

void TstCLoginDlg::newUserSignsIn()
{
    // Even the users folder is gone, as in a first start: the dialog must open with an empty list
    // and still accept a new name.
    QVERIFY(QDir(users).removeRecursively());
    CLoginDlg dlg;
    show(dlg);
    QCOMPARE(dlg.findChild<QListWidget*>(u"userList"_s)->count(), 0);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    // Chinese names arrive from the input method as committed text.
    QInputMethodEvent typed;
    typed.setCommitString(u"李四"_s);
    QApplication::sendEvent(edit, &typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"李四"_s);
    QCOMPARE(lastUser(), u"李四"_s);
}

// A Config.ini that cannot be written does not stop the sign-in: the reason
// goes to start-up, which tells it with the other places. Cancelling has no
// start-up after it, so it tells at once.
void TstCLoginDlg::unwritableConfigIsHandedOn()
{
    // Written before the hook is set, since the hook would make this write fail as well.
    QVERIFY(Users::SetLastUserName(u"Bob"_s));
    // The exact bytes are kept, to show at the end that the failed writes changed nothing.
    const QByteArray before = [&] {
        QFile f(dir->filePath(u"Config.ini"_s));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A value other than 0 makes the step fail with that errno, and 0 lets it go on. Only the
    // commit of Config.ini fails here, with EROFS, which the dialog reports below as a read-only
    // disk.
    CheckedFile::SetStepHook([](const QString& path, WriteError::Step step) {
        return path.endsWith(u"Config.ini"_s) && step == WriteError::Commit ? EROFS : 0;
    });
    {
        CLoginDlg dlg;
        show(dlg);
        auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
        edit->clear();
        QTest::keyClicks(edit, u"ann"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(boxes.shown.isEmpty());
        // The sign-in is accepted without a box; the error waits in the dialog for the caller to
        // fetch.
        QVERIFY(dlg.LastUserNameError());
        QCOMPARE(dlg.LastUserNameError()->path, Users::ConfigPath());
        QCOMPARE(dlg.LastUserNameError()->Reason(), u"磁盘是只读的"_s);
    }
    {
        // Bob is gone, so cancelling clears the name, and that fails too.
        QVERIFY(QFile::remove(users + u"Bob.tcfg"_s));
        WriteNotice::Forget();
        CLoginDlg dlg;
        show(dlg);
        dlg.reject();
        QCOMPARE(boxes.shown.size(), 1);
        // Config.ini must be named in the message, so the user learns which file could not be
        // written.
        QVERIFY(boxes.shown[0].text.contains(Users::ConfigPath()));
    }
    // The hook is static and would go on to break the writes of the tests that follow.
    CheckedFile::SetStepHook({});
    QCOMPARE(lastUser(), u"Bob"_s);
    QFile f(dir->filePath(u"Config.ini"_s));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

// Another copy has Tom: this one is told who, stays open, and may sign in
// as someone else; Tom is not deleted under the other copy either.
void TstCLoginDlg::userHeldElsewhereIsRefused()
{
    LearnerLock elsewhere;
    // The lock is taken in this same process, so the refusal names our own account and process
    // number, which Self() supplies for the expected text.
    QCOMPARE(Users::TakeLock(u"Tom"_s, elsewhere), LearnerLock::Taken);
    CLoginDlg dlg;
    show(dlg);
    auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
    auto* ok = dlg.findChild<QPushButton*>(u"okButton"_s);
    edit->clear();
    QTest::keyClicks(edit, u"tom"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    const LockHolder self = LearnerLock::Self();
    QCOMPARE(boxes.shown[0].text, u"该用户正在另一个青禾键苑中使用。\n（本机上用户 %1 的进程 %2）\n"
                                  u"请选择其他用户，或先退出那个青禾键苑。"_s.arg(self.account)
                                      .arg(self.pid));
    QCOMPARE(boxes.shown[0].icon, QMessageBox::Warning);
    QVERIFY(dlg.isVisible());
    // Nothing was ever written in this folder, and the refused sign-in has not changed that.
    QCOMPARE(lastUser(), u"<none>"_s);

    // Deleting Tom is refused too, and keeps every file.
    boxes.answers = {QMessageBox::Yes};
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"deleteButton"_s), Qt::LeftButton);
    // The three boxes are the refused sign-in, the question whether to delete, and the refused
    // deletion. The lock is thus found after the user has answered Yes.
    QCOMPARE(boxes.shown.size(), 3);
    QCOMPARE(boxes.shown[2].text, u"该用户正在另一个青禾键苑中使用，不能删除。"_s);
    QVERIFY(QFile::exists(users + u"Tom.tcfg"_s));

    edit->clear();
    QTest::keyClicks(edit, u"ann"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.UserName(), u"ann"_s);
    // The program holds ann from now on.
    LearnerLock held = dlg.TakeLock();
    QVERIFY(held.IsHeld());
    LearnerLock other;
    // A second attempt finds ann held, which proves that the lock handed over is a working one.
    QCOMPARE(Users::TakeLock(u"ann"_s, other), LearnerLock::Held);
}

void TstCLoginDlg::readOnlyFolderUserIsCopiedAndToldOnce()
{
    const QString xdg = dir->filePath(u"xdg"_s);
    // Sends the writable copy into the temporary folder instead of the real home folder; the paths
    // below follow from it as xdg/keywell/Users/.
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg));
    // Same folder as init() chose, now treated as read-only, so the users are listed from it but
    // their files have to be saved elsewhere.
    SetProgramFolder(dir->path(), DataLayout::PortableReadOnly);
    {
        CLoginDlg dlg;
        show(dlg);
        auto* list = dlg.findChild<QListWidget*>(u"userList"_s);
        QCOMPARE(list->count(), 4); // the program folder's users are there
        auto* edit = dlg.findChild<QLineEdit*>(u"nameEdit"_s);
        edit->clear();
        QTest::keyClicks(edit, u"Bob"_s);
        QTest::mouseClick(dlg.findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, u"用户“Bob”的文件在只读的程序文件夹“%1”中，已复制到“%2”。\n"
                                      u"从现在起，这位用户的设置和练习记录都保存在那里。"_s.arg(
                                          users, xdg + u"/keywell/Users/"_s));
        QCOMPARE(boxes.shown[0].icon, QMessageBox::Information);
        // The copy must really be there, not just be announced.
        QVERIFY(QFile::exists(xdg + u"/keywell/Users/Bob.tcfg"_s));
    }
    // Emptied so that the check in the second round sees no message from the first.
    boxes.shown.clear();
    {
        CLoginDlg dlg;
        show(dlg);
        // Bob is remembered although the program folder counts as read-only, so the name too was
        // kept in a writable place.
        QCOMPARE(dlg.findChild<QLineEdit*>(u"nameEdit"_s)->text(), u"Bob"_s);
        QTest::mouseClick(dlg.findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // His copy exists by now, so the second sign-in has nothing to copy and nothing to tell.
        QVERIFY(boxes.shown.isEmpty());
    }
    // Returns to the default layout, as the setting belongs to the program and not to this test
    // object.
    SetProgramFolder(dir->path());
}

QTEST_MAIN(TstCLoginDlg)
#include "tst_clogindlg.moc"
