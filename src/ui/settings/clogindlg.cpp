#include "clogindlg.h"

#include "common/messagebox.h"
#include "common/writenotice.h"
#include "keywellicon.h"
#include "settings/users.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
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
        baseX = (fm.horizontalAdvance(u'中') + 1) / 2;
        baseY = fm.height();
    }
    int X(int dlu) const { return dlu * baseX / 4; }
    int Y(int dlu) const { return dlu * baseY / 8; }
    QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }

private:
    int baseX;
    int baseY;
};

bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// One rice stalk of the background: a bending stem with grains hanging off it.
void drawStalk(QPainter& p, QPointF root, QPointF tip, qreal bend, qreal scale, QColor color)
{
    QPainterPath stem;
    stem.moveTo(root);
    stem.quadTo(QPointF(root.x() + bend, (root.y() + tip.y()) / 2), tip);
    p.setPen(QPen(color, 1.6 * scale, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 9; ++i) {
        const qreal t = 0.55 + 0.05 * i;
        const QPointF at = stem.pointAtPercent(t);
        const qreal angle = -stem.angleAtPercent(t);
        for (int side : {-1, 1}) {
            p.save();
            p.translate(at);
            p.rotate(angle + side * 35 + 180);
            p.drawEllipse(QRectF(0, -2.2 * scale, 8 * scale, 4.4 * scale));
            p.restore();
        }
    }
    // A long leaf from the lower stem.
    QPainterPath leaf;
    const QPointF base = stem.pointAtPercent(0.25);
    leaf.moveTo(base);
    leaf.quadTo(base + QPointF(-30 * scale, -25 * scale), base + QPointF(-55 * scale, -10 * scale));
    leaf.quadTo(base + QPointF(-28 * scale, -17 * scale), base);
    p.drawPath(leaf);
}

} // namespace

QImage CLoginDlg::BackgroundPicture()
{
    QImage image(BackgroundWidth, BackgroundHeight, QImage::Format_RGB888);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Morning light over a green field. The dialog shows about the upper
    // left 355 x 230 pixels, so the field and the stalks lie inside that.
    QLinearGradient sky(0, 0, 0, 230);
    sky.setColorAt(0.0, QColor(0xf8, 0xfc, 0xf3));
    sky.setColorAt(0.6, QColor(0xe6, 0xf2, 0xdb));
    sky.setColorAt(1.0, QColor(0xc8, 0xe3, 0xb3));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(330, 30), 150);
    sun.setColorAt(0, QColor(255, 244, 200, 180));
    sun.setColorAt(1, QColor(255, 244, 200, 0));
    p.fillRect(image.rect(), sun);

    // Two soft hills.
    QPainterPath far;
    far.moveTo(0, 200);
    far.cubicTo(110, 168, 230, 215, 390, 172);
    far.lineTo(390, 312);
    far.lineTo(0, 312);
    p.fillPath(far, QColor(0x9c, 0xcb, 0x83, 150));
    QPainterPath near;
    near.moveTo(0, 222);
    near.cubicTo(140, 196, 260, 232, 390, 200);
    near.lineTo(390, 312);
    near.lineTo(0, 312);
    p.fillPath(near, QColor(0x6e, 0xae, 0x5a, 170));

    // Ripe stalks on the right, below the buttons.
    drawStalk(p, QPointF(300, 240), QPointF(268, 122), 30, 0.9, QColor(0x4f, 0x8f, 0x3f, 200));
    drawStalk(p, QPointF(322, 240), QPointF(318, 104), 22, 1.0, QColor(0xc9, 0x9a, 0x2e, 220));
    drawStalk(p, QPointF(340, 240), QPointF(352, 130), 8, 0.85, QColor(0x5f, 0x9f, 0x45, 200));

    // A row of key caps along the foot of the picture.
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.setBrush(QColor(255, 255, 255, 70));
    for (int i = 0; i < 14; ++i)
        p.drawRoundedRect(QRectF(8 + i * 27.5, 240, 23, 16), 3, 3);
    return image;
}

CLoginDlg::CLoginDlg(QWidget* parent) : QDialog(parent), background(BackgroundPicture())
{
    setWindowTitle(MessageBox::Title() + u" - 用户登录"_s);
    ShowKeywellIcon(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(u"宋体"_s, 10));
    const DialogUnits du(font());

    label = new QLabel(u"请输入或选择用户名(&S):"_s, this);
    label->setGeometry(du.Rect(7, 7, 101, 8));
    edit = new QLineEdit(this);
    edit->setObjectName(u"nameEdit"_s);
    edit->setGeometry(du.Rect(7, 20, 130, 14));
    label->setBuddy(edit);
    list = new QListWidget(this);
    list->setObjectName(u"userList"_s);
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

    connect(edit, &QLineEdit::textChanged, this, &CLoginDlg::editChanged);
    connect(list, &QListWidget::itemSelectionChanged, this, &CLoginDlg::listChanged);
    connect(list, &QListWidget::itemDoubleClicked, this, &CLoginDlg::accept);
    connect(okButton, &QPushButton::clicked, this, &CLoginDlg::accept);
    connect(exitButton, &QPushButton::clicked, this, &CLoginDlg::reject);
    connect(deleteButton, &QPushButton::clicked, this, &CLoginDlg::deleteUser);

    fillList();
    name = Users::LastUserName();
    const int row = findExact(name);
    if (row < 0)
        name.clear();
    else
        selectRow(row);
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
        auto* item = new QListWidgetItem(user, list);
        // The width also sets how far the list scrolls sideways.
        item->setSizeHint(QSize(fm.horizontalAdvance(user) + fm.averageCharWidth(), ItemHeight));
    }
}

int CLoginDlg::findExact(const QString& text) const
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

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
    if (row < 0) row = findExact(name.trimmed());
    if (row >= 0) name = list->item(row)->text();
    name = name.trimmed();
    setEditText(name);

    static const QHash<int, QString> messages{
        {Users::NameEmpty, u"请输入或选择用户名。"_s},
        {Users::NameForbidden, u"用户名不能包含以下字符之一\n\\/:*?\"<>|"_s},
        {Users::NameControl, u"用户名不能包含换行符等控制字符。"_s},
        {Users::NameTooLong, u"用户名过长。"_s},
    };
    const Users::NameCheck check = Users::CheckName(name);
    if (check != Users::NameOk) {
        MessageBox::Information(this, messages.value(check));
        edit->setFocus();
        return;
    }
    WriteError error;
    lastUserNameError.reset();
    if (!Users::SetLastUserName(name, &error)) lastUserNameError = error;
    QDialog::accept();
}

void CLoginDlg::reject()
{
    WriteError error;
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
    const int failed = Users::Delete(name);
    if (!(failed & Users::FileStep)) {
        selecting = true;
        delete item;
        selecting = false;
        name.clear();
        edit->setFocus();
    }
    if (failed) MessageBox::Plain(this, u"删除用户文件失败。"_s);
    setEditText(name);
}

void CLoginDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, background);
}
