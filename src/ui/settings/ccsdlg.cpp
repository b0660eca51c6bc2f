/*
 * Prompts for a scheme name and stays open until CheckSchemeName passes it or the learner cancels.
 * The dialog keeps a reference to the caller's scheme list, so that list must outlive it. The
 * results are stored just before closing with OK.
 */
#include "ccsdlg.h"

#include "common/messagebox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CCsDlg::CCsDlg(const QString& proposedName, const QList<ColorScheme>& schemes, QWidget* parent)
    : QDialog(parent), schemes(schemes)
{
    setWindowTitle(u"配色文案"_s);
    setFont(QFont(u"宋体"_s, 9));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(u"请输入配色方案名称(&A):"_s, this);
    edit = new QLineEdit(proposedName, this);
    edit->setMinimumWidth(260);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCsDlg::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->selectAll();
    edit->setFocus();
}

// Shows the reason and puts the cursor back in the field; the dialog stays open because accept
// returns right after.
void CCsDlg::refuse(const QString& text)
{
    MessageBox::Information(this, text);
    edit->setFocus();
}

void CCsDlg::accept()
{
    const SchemeNameCheck check = CheckSchemeName(edit->text(), schemes);
    switch (check.result) {
    case SchemeNameCheck::TooLong:
        refuse(u"名称过长，不能超过31个字符。"_s);
        return;
    case SchemeNameCheck::Empty:
        refuse(u"请输入方案名称。"_s);
        return;
    case SchemeNameCheck::Reserved:
        refuse(u"同名的保留配色方案名称已存在，请选择其它名称。"_s);
        return;
    case SchemeNameCheck::Overwrite:
        if (!MessageBox::Question(
                this, u"'%1'\n\n已经存在，要覆盖吗？"_s.arg(schemes[check.overwriteIndex].name))) {
            // Declining the overwrite keeps the dialog and the typed name, so another name can be
            // tried.
            edit->setFocus();
            return;
        }
        break;
    case SchemeNameCheck::Accept:
        break;
    }
    // After Cancel the name is still empty and the index still -1, because they are set nowhere
    // else.
    name = check.name;
    overwriteIndex = check.overwriteIndex;
    QDialog::accept();
}
