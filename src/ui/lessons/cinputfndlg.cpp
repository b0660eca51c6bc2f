/*
 * Asks for the name under which a text is to be saved as a lesson, showing the target path and the
 * project beside the editable name. OK runs accept(), which checks the name against the folder,
 * asks before an existing file is replaced and closes the dialog only when both steps pass. The
 * result is taken from the edit field at that point alone, so after a cancel FileName() still
 * gives the proposed name. No file is written here.
 */
#include "cinputfndlg.h"

#include "common/messagebox.h"
#include "common/programfolder.h"
#include "lessons/savetext.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

CInputFnDlg::CInputFnDlg(const QString& proposedName, const QString& folder, const QString& project,
                         QWidget* parent)
    : QDialog(parent), fileName(proposedName), folder(folder)
{
    setWindowTitle(u"将文本保存为..."_s);
    setFont(QFont(u"宋体"_s, 9));
    auto* grid = new QGridLayout(this);
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    nameEdit = new QLineEdit(proposedName, this);
    nameEdit->setMinimumWidth(320);
    auto* nameLabel = label(u"文件名:"_s);
    nameLabel->setBuddy(nameEdit);
    // Where the file is written: the learner's copy of the folder.
    auto* pathEdit = new QLineEdit(QDir::toNativeSeparators(UserPath(folder)), this);
    pathEdit->setReadOnly(true);
    pathEdit->setObjectName(u"path"_s);
    auto* projectLabel = new QLabel(project, this);
    projectLabel->setObjectName(u"project"_s);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CInputFnDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInputFnDlg::reject);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(label(u"路径:"_s), 1, 0);
    grid->addWidget(pathEdit, 1, 1);
    grid->addWidget(label(u"项目:"_s), 2, 0);
    grid->addWidget(projectLabel, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // Extra width goes to the fields; the captions keep theirs.
    grid->setColumnStretch(1, 1);
}

void CInputFnDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Typing replaces the name and keeps the extension.
    nameEdit->setSelection(0, SaveText::StemLength(nameEdit->text()));
    nameEdit->setFocus();
}

void CInputFnDlg::accept()
{
    // Cleared on each try, so that a yes given for one name cannot count for another if the dialog
    // is run again.
    overwrite = false;
    QString name;
    // The check hands back the name to use through its last argument, and the steps below use
    // that, not the typed text.
    const SaveText::NameCheck check = SaveText::CheckName(nameEdit->text(), folder, name);
    if (check != SaveText::NameCheck::Ok) {
        MessageBox::Information(this, SaveText::Message(check));
        nameEdit->setFocus();
        return;
    }
    // The name is joined without a separator, so the folder must end in '\'. A refusal leaves the
    // dialog open for another name.
    if (QFileInfo::exists(NativePath(folder + name))) {
        if (!MessageBox::Question(this, SaveText::OverwriteQuestion(name))) {
            nameEdit->setFocus();
            return;
        }
        overwrite = true;
    }
    nameEdit->setText(name);
    fileName = name;
    QDialog::accept();
}
