/*
 * Shows the practice settings as two rows of radio buttons and five check boxes. SetValues keeps
 * the settings it was given and sets the controls from them; Values starts from that kept copy and
 * puts the controls' state over it. Nothing is sent out when a control changes, so the owner has
 * to call Values to get the result.
 */
#include "ctestexercisepage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A row of radio buttons in a titled box, valued 0, 1, ... in order.
QButtonGroup* radioRow(QWidget* page, QVBoxLayout* layout, const QString& title,
                       std::initializer_list<std::pair<QRadioButton**, QString>> buttons)
{
    auto* box = new QGroupBox(title, page);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(page);
    for (const auto& [button, text] : buttons) {
        *button = new QRadioButton(text, box);
        row->addWidget(*button);
        // The id is the number of buttons already in the group, so they get 0, 1, 2 in list order.
        // Reordering the buttons would change what the stored numbers select.
        group->addButton(*button, group->buttons().size());
    }
    row->addStretch();
    layout->addWidget(box);
    return group;
}

// A value with no button, such as 7, leaves the whole row clear. Exclusive mode is switched back
// on afterwards so that the user can again choose only one.
void check(QButtonGroup* group, int value)
{
    // An exclusive group cannot clear its checked button.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == value);
    group->setExclusive(true);
}

} // namespace

CTestExercisePage::CTestExercisePage(QWidget* parent) : QWidget(parent)
{
    setFont(QFont(u"宋体"_s, 9));
    auto* layout = new QVBoxLayout(this);
    // The buttons' ids are the stored code types.
    codeGroup = radioRow(
        this, layout, u" 编码类型 "_s,
        {{&wubi86, u"五笔86版(&Q)"_s}, {&wubi98, u"五笔98版(&W)"_s}, {&pinyin, u"全拼(&P)"_s}});
    keyboardGroup = radioRow(this, layout, u" 数字键位练习使用 "_s,
                             {{&keypad, u"小键盘(&E)"_s}, {&mainKeys, u"主键盘(&M)"_s}});
    soundTip = new QCheckBox(u"练习模式下输入错误时声音提示(&T)"_s, this);
    autoLoad = new QCheckBox(u"启动时加载最后的练习/测试文件(&L)"_s, this);
    randomPage = new QCheckBox(u"测试模式下产生随机页(&R)"_s, this);
    saveCaret = new QCheckBox(u"保存光标位置(&S)"_s, this);
    upperCase = new QCheckBox(u"编码提示大写(&U)"_s, this);
    for (QCheckBox* box : {soundTip, autoLoad, randomPage, saveCaret, upperCase})
        layout->addWidget(box);
    layout->addStretch();
}

void CTestExercisePage::SetValues(const PracticeSettings& values)
{
    // Kept whole, so that Values can hand back whatever the controls cannot express.
    given = values;
    check(codeGroup, int(values.codeType));
    check(keyboardGroup, values.numKbType);
    soundTip->setChecked(values.soundTip);
    autoLoad->setChecked(values.autoLoadLastFile);
    randomPage->setChecked(values.testModeRandomPage);
    saveCaret->setChecked(values.saveCaretPos);
    upperCase->setChecked(values.codeUpperCase);
}

PracticeSettings CTestExercisePage::Values() const
{
    PracticeSettings v = given;
    // checkedId is -1 when no button is set, and the given value then stands. A code type of 7
    // comes back as 7 until a button is pressed; choosing 全拼 makes it 2.
    if (codeGroup->checkedId() >= 0) v.codeType = CodeType(codeGroup->checkedId());
    if (keyboardGroup->checkedId() >= 0) v.numKbType = keyboardGroup->checkedId();
    v.soundTip = soundTip->isChecked();
    v.autoLoadLastFile = autoLoad->isChecked();
    v.testModeRandomPage = randomPage->isChecked();
    v.saveCaretPos = saveCaret->isChecked();
    v.codeUpperCase = upperCase->isChecked();
    return v;
}
