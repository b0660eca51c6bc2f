/*
 * Asks for a page number and closes with OK only once the input is a whole number in range. The
 * constructor wires both buttons, and accept() checks the text before storing it for Page().
 */
#include "cposdlg.h"

#include "common/messagebox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

CPosDlg::CPosDlg(int pageCount, int page, QWidget* parent)
    : QDialog(parent), pageCount(pageCount), page(page)
{
    setWindowTitle(u"定位到页"_s);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(u"页号(&P):"_s, this);
    edit = new QLineEdit(QString::number(page), this);
    label->setBuddy(edit);
    range = new QLabel(u"1 ～ %1"_s.arg(pageCount), this);
    auto* buttons = new QDialogButtonBox(this);
    // As the default button it also answers Enter in the edit field, which leads to the same
    // check.
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPosDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPosDlg::reject);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(range, 0, 2);
    grid->addWidget(buttons, 1, 0, 1, 3);
    edit->selectAll();
    edit->setFocus();
}

void CPosDlg::accept()
{
    bool ok = false;
    // An empty field, letters or a number too large for int all clear ok.
    const int number = edit->text().trimmed().toInt(&ok);
    QString message;
    if (!ok)
        message = u"请输入一个整数。"_s;
    else if (number < 1 || number > pageCount)
        message = u"页号的范围应该在 1 ～ %1 范围内。"_s.arg(pageCount);
    if (!message.isEmpty()) {
        MessageBox::Information(this, message);
        edit->selectAll();
        edit->setFocus();
        // Returning before QDialog::accept() keeps the dialog open and page unchanged.
        return;
    }
    page = number;
    QDialog::accept();
}
