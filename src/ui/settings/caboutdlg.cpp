/*
 * Builds the about box: icon, version, a scrollable read-only help text and one button that closes
 * it. Everything is set up in the constructor, and the layout fixes the window's size to its
 * contents.
 */
#include "caboutdlg.h"

#include "settings/keywellicon.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// A tab parts each key from its action. The text ends with the literal's own zero, which is how
// fromUtf16 finds its length.
const char16_t* const aboutText =
    u"青禾键苑是中英文打字练习程序：英文键位与文章练习，五笔 86 版和 98 版的字根与基础练习，"
    u"五笔文章练习，中文和英文测试，以及错字重练。\n"
    u"\n"
    u"常用按键：\n"
    u"F2\t选择课程（也可双击练习区）\n"
    u"Esc\t暂停\n"
    u"F4\t结束\n"
    u"Home / End\t首页 / 末页\n"
    u"PageUp / PageDown\t上一页 / 下一页\n"
    u"Ctrl + G\t定位页\n"
    u"Ctrl + E\t视图模式\n"
    u"Ctrl + S\t设置\n"
    u"Ctrl + R\t个人记录\n"
    u"Ctrl + C\t编码查询\n"
    u"Ctrl + W\t字根表\n"
    u"Ctrl + V\t粘贴文本为新课程\n"
    u"Ctrl + L\t切换用户\n"
    u"Ctrl + X\t退出\n"
    u"\n"
    u"把文本文件拖到练习区即加入当前课程文件夹；拖入图片则作为背景。";

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"关于青禾键苑"_s);
    ShowKeywellIcon(this);
    auto* icon = new QLabel(this);
    // The labels are not kept as members; their object names let them be found from outside with
    // findChild.
    icon->setObjectName(u"icon"_s);
    icon->setPixmap(QPixmap::fromImage(KeywellIconImage(48)));
    auto* version = new QLabel(u"青禾键苑 1.0 版"_s, this);
    version->setObjectName(u"version"_s);

    text = new QPlainTextEdit(this);
    // Has to come before the interaction flags are set, because setReadOnly sets flags of its own
    // and would replace them.
    text->setReadOnly(true);
    // Read-only text still takes the keyboard: arrows and PageDown scroll it.
    text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab moves on to the button instead of staying in the text.
    text->setTabChangesFocus(true);
    text->setPlainText(QString::fromUtf16(aboutText));
    text->setMinimumSize(360, 200);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(version, 0, 1, Qt::AlignVCenter);
    grid->addWidget(text, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);
    // The window always takes the size its contents ask for and cannot be resized by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    text->setFocus();
}
