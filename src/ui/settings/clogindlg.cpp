/*
 * Runs the sign-in window, where a name can be typed in the field or picked from the list. The two
 * mirror each other: typing goes through editChanged to selectRow, and picking goes through
 * listChanged to setEditText, with the selecting flag keeping the first path from setting off the
 * second. Accepting checks the name, takes the user's lock, copies files if needed and then stores
 * the last user name, in that order. A failure in one of the first three steps leaves the dialog
 * open for another try. Cancelling releases the lock and may clear the stored name.
 */
#include "clogindlg.h"

#include "common/designcolours.h"
#include "common/messagebox.h"
#include "common/writenotice.h"
#include "keywellicon.h"
#include "res/artwork.h"
#include "settings/users.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ItemHeight = 16;

// Dialog units through the dialog font, as the Windows build lays dialogs out.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font)
    {
        // The Song face's letters are half a Chinese character wide; the
        // face standing for it here sets wider ones, so measure the character.
        const QFontMetrics fm(font);
        // Half the character's width, rounded up: a 13-pixel character gives (13 + 1) / 2 = 7.
        baseX = (fm.horizontalAdvance(u'中') + 1) / 2;
        baseY = fm.height();
    }
    // Multiplies before dividing, since integer division first would lose most of a small
    // distance: with baseX 7, X(7) is 49 / 4 = 12, while 7 / 4 * 7 would give 7.
    int X(int dlu) const { return dlu * baseX / 4; }
    int Y(int dlu) const { return dlu * baseY / 8; }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

private:
    int baseX;
    int baseY;
};

// Names that differ only in case fall back to an exact comparison, so their order in the list is
// fixed: "Bob" comes before "bob". Identical names give false both ways, as std::sort requires.
bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

QImage CLoginDlg::BackgroundPicture()
{
    return Artwork::Load(Artwork::SignIn).convertToFormat(QImage::Format_RGB888);
}

CLoginDlg::CLoginDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(MessageBox::Title() + u" - 用户登录"_s);
    ShowKeywellIcon(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Qt then does not clear the window before painting, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(u"宋体"_s, 10));
    // Built after setFont, because the units are measured from the dialog's own font.
    const DialogUnits du(font());

    label = new QLabel(u"请输入或选择用户名(&S):"_s, this);
    // The label stands on the picture.
    SetDesignColours(label, QPalette::Window, BackgroundPicture().pixelColor(0, 0));
    label->setGeometry(du.Rect(7, 7, 101, 8));
    edit = new QLineEdit(this);
    edit->setObjectName(u"nameEdit"_s);
    edit->setGeometry(du.Rect(7, 20, 130, 14));
    label->setBuddy(edit);
    list = new QListWidget(this);
    list->setObjectName(u"userList"_s);
    list->setAccessibleName(u"用户列表"_s);
    list->setGeometry(du.Rect(7, 38, 130, 91));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    okButton = new QPushButton(u"确定"_s, this);
    okButton->setObjectName(u"okButton"_s);
    okButton->setGeometry(du.Rect(141, 7, 55, 14));
    okButton->setDefault(true);
    exitButton = new QPushButton(u"退出"_s, this);
    exitButton->setObjectName(u"exitButton"_s);
    exitButton->setGeometry(du.Rect(141, 24, 55, 14));
    deleteButton = new QPushButton(u"删除用户(&D)"_s, this);
    deleteButton->setObjectName(u"deleteButton"_s);
    deleteButton->setGeometry(du.Rect(141, 41, 55, 14));
    setFixedSize(du.X(203), du.Y(136));

    setTabOrder(edit, list);
    setTabOrder(list, okButton);
    setTabOrder(okButton, exitButton);
    setTabOrder(exitButton, deleteButton);

    // Connected before the first name is filled in, so setEditText below already reaches
    // editChanged like later changes do.
    connect(edit, &QLineEdit::textChanged, this, &CLoginDlg::editChanged);
    connect(list, &QListWidget::itemSelectionChanged, this, &CLoginDlg::listChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &CLoginDlg::accept);
    connect(okButton, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(exitButton, &QPushButton::clicked, this, &CLoginDlg::reject);
    connect(deleteButton, &QPushButton::clicked, this, &CLoginDlg::deleteUser);

    // The list has to be filled first, since findExact searches its rows.
    fillList();
    name = Users::LastUserName();
    const int row = findExact(name);
    if (row < 0)
        name.clear();
    else
        selectRow(row);
    // Taken after the check above, so it is empty when the stored user is not in the list. reject
    // uses it to decide whether the stored name is still good.
    remembered = name;
    setEditText(name);
    edit->setFocus();
}

void CLoginDlg::fillList()
{
    QStringList names = Users::List();
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    const QFontMetrics fm(list->font());
    for (const QString& user : std::as_const(names)) {
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(user, list);
        // The width also sets how far the list scrolls sideways.
        item->setSizeHint(QSize(fm.horizontalAdvance(user) + fm.averageCharWidth(), ItemHeight));
    }
}

// Returns the first row whose text matches without regard to case, or -1 when there is none.
int CLoginDlg::findExact(const QString& text) const
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Moves the selection for the program; a negative row clears it. The flag makes listChanged ignore
// the signals raised meanwhile. Without it, typing "BOB" when the list has "Bob" would select that
// row and at once rewrite the text being typed.
void CLoginDlg::selectRow(int row)
{
    selecting = true;
    if (row < 0) {
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
    } else {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        list->scrollToItem(list->item(row));
    }
    selecting = false;
}

// When the text really changes, the field's signal runs editChanged, so name and the selected row
// follow without further work by the caller.
void CLoginDlg::setEditText(const QString& text)
{
    edit->setText(text);
}

void CLoginDlg::editChanged(const QString& text)
{
    name = text;
    selectRow(findExact(text));
}

void CLoginDlg::listChanged()
{
    // Reacts to the user's own picks only. An emptied selection is ignored too, so that it does
    // not wipe the typed name.
    if (selecting) return;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return;
    name = selected.first()->text();
    setEditText(name);
}

void CLoginDlg::accept()
{
    name = edit->text();
    int row = findExact(name);
    // The text is tried as typed and then without its outer spaces. With "Bob" in the list, " BOB
    // " fails the first search, matches the second and becomes "Bob", so the known user's spelling
    // is used instead of a second one.
    if (row < 0) row = findExact(name.trimmed());
    if (row >= 0) name = list->item(row)->text();
    name = name.trimmed();
    setEditText(name);

    static const QHash<int, QString> messages{
        {Users::NameEmpty, u"请输入或选择用户名。"_s},
        {Users::NameForbidden, u"用户名不能包含以下字符之一\n\\/:*?\"<>|"_s},
        {Users::NameControl, u"用户名不能包含换行符等控制字符。"_s},
        {Users::NameTooLong, u"用户名过长。"_s},
        {Users::NameReserved, u"用户名不能是“.”或“..”。"_s},
    };
    // Checked after trimming, so a field holding only spaces counts as empty.
    const Users::NameCheck check = Users::CheckName(name);
    if (check != Users::NameOk) {
        MessageBox::Information(this, messages.value(check));
        edit->setFocus();
        return;
    }
    // One copy per user: the learner hears it here, where another user can
    // still be picked, rather than losing one copy's work to the other's.
    if (Users::TakeLock(name, lock) == LearnerLock::Held) {
        MessageBox::Warning(this, HeldMessage(lock.Holder()));
        edit->setFocus();
        return;
    }
    // Copying runs with the lock already taken. If it fails, the lock is given back, since the
    // dialog stays open and another user may be picked.
    if (!copyFromReadOnlyFolder()) {
        lock.Release();
        edit->setFocus();
        return;
    }
    WriteError error;
    // Cleared first so that only this attempt's error can be reported. Failing to store the name
    // does not stop the sign-in; the caller reads the error afterwards.
    lastUserNameError.reset();
    if (!Users::SetLastUserName(name, &error)) lastUserNameError = error;
    QDialog::accept();
}

// Adds the holder's place, account and process when they are known. For this computer, account
// "li" and process 42 the middle line reads （本机上用户 li 的进程 42）; with no account it is （本机上进程 42）.
QString CLoginDlg::HeldMessage(const LockHolder& holder)
{
    QString text = u"该用户正在另一个青禾键苑中使用。\n"_s;
    if (holder.IsKnown()) {
        const QString where =
            holder.host == LearnerLock::Self().host ? u"本机"_s : u"计算机“%1”"_s.arg(holder.host);
        const QString who =
            holder.account.isEmpty() ? QString() : u"用户 %1 的"_s.arg(holder.account);
        text += u"（%1上%2进程 %3）\n"_s.arg(where, who).arg(holder.pid);
    }
    return text + u"请选择其他用户，或先退出那个青禾键苑。"_s;
}

// A user of a read-only program folder signs in for the first time here:
// their files are copied, and they hear once where the files now live.
bool CLoginDlg::copyFromReadOnlyFolder()
{
    const QString from = QDir::toNativeSeparators(Users::ReadOnlyUsersFolder());
    const QString to = QDir::toNativeSeparators(Users::UsersFolder());
    WriteError error;
    // True means sign-in may go on, whether files were copied or there was nothing to copy. Only a
    // failed copy leaves the switch and reaches the warning below.
    switch (Users::CopyFromReadOnlyFolder(name, &error)) {
    case Users::NothingToCopy:
        return true;
    case Users::Copied:
        MessageBox::Information(
            this, u"用户“%1”的文件在只读的程序文件夹“%2”中，已复制到“%3”。\n"
                  u"从现在起，这位用户的设置和练习记录都保存在那里。"_s.arg(name, from, to));
        return true;
    case Users::CopyFailed:
        break;
    }
    MessageBox::Warning(this,
                        u"用户“%1”的文件在只读的程序文件夹“%2”中，"
                        u"复制到“%3”时出错：\n“%4”：%5。\n原来的文件没有改动。"_s.arg(
                            name, from, to, QDir::toNativeSeparators(error.path), error.Reason()));
    return false;
}

void CLoginDlg::reject()
{
    lock.Release();
    WriteError error;
    // Clears the stored last user when that name is no longer in the list, for instance after it
    // was deleted here; otherwise the stored name is left alone. A failed write is reported, but
    // the dialog still closes.
    if ((findExact(remembered) < 0 || remembered.isEmpty()) &&
        !Users::SetLastUserName(QString(), &error))
        WriteNotice::Report(this, error);
    QDialog::reject();
}

void CLoginDlg::deleteUser()
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty()) return;
    if (!MessageBox::Question(this, u"确定要删除这个用户吗？"_s)) return;
    QListWidgetItem* item = selected.first();
    name = item->text();
    // The result is a set of bits, one for each kind of failure, and zero means success. The tests
    // below therefore mask single bits.
    const int failed = Users::Delete(name);
    if (failed & Users::HeldStep) {
        MessageBox::Warning(this, u"该用户正在另一个青禾键苑中使用，不能删除。"_s);
        setEditText(name);
        return;
    }
    // The row goes only if the file step succeeded; otherwise the user stays listed and the name
    // stays in the field.
    if (!(failed & Users::FileStep)) {
        // Deleting the item takes it out of the list and can move the selection to a neighbour.
        // The flag keeps listChanged from putting that neighbour's name into the field.
        selecting = true;
        delete item;
        selecting = false;
        name.clear();
        edit->setFocus();
    }
    if (failed) MessageBox::Plain(this, u"删除用户文件失败。"_s);
    // After a deletion the name is empty, so this empties the field, and editChanged then clears
    // the selection.
    setEditText(name);
}

void CLoginDlg::paintEvent(QPaintEvent*)
{
    // Decoded when first shown, as it comes: no conversion on every paint.
    if (background.isNull()) background = Artwork::Load(Artwork::SignIn);
    QPainter p(this);
    // Fills whatever the picture does not cover, as nothing else clears the window.
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, background);
}
