/*
 * Offers two window layouts as a pair of radio buttons, whose group ids 0 and 1 are the mode
 * values themselves, so setting and reading a mode needs no translation.
 */
#include "cwindowspage.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CWindowsPage::CWindowsPage(QWidget* parent) : QWidget(parent)
{
    setFont(QFont(u"宋体"_s, 9));
    auto* box = new QGroupBox(u" 窗口布局 "_s, this);
    viewRight = new QRadioButton(u"主窗口居右(&R)"_s, box);
    viewLeft = new QRadioButton(u"主窗口居左(&L)"_s, box);
    auto* column = new QVBoxLayout(box);
    column->addWidget(viewRight);
    column->addWidget(viewLeft);
    group = new QButtonGroup(this);
    group->addButton(viewRight, 0);
    group->addButton(viewLeft, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
}

void CWindowsPage::SetLayoutMode(int mode)
{
    given = mode;
    // An exclusive group cannot clear its checked button.
    group->setExclusive(false);
    viewRight->setChecked(mode == 0);
    viewLeft->setChecked(mode == 1);
    group->setExclusive(true);
}

int CWindowsPage::LayoutMode() const
{
    // checkedId is -1 while no button is checked, so a given mode of 5 comes back as 5 until a
    // choice is made.
    return group->checkedId() >= 0 ? group->checkedId() : given;
}
