/*
 * Shows the characters a run got wrong in an editable text box and looks up the codes of whatever
 * is selected there. Each change of selection runs showCodes, which asks the three dictionaries
 * and fills the read-only code fields. Saving takes the box's current text, turns it into bytes
 * with FileBytes and writes it to the path the user picks. The dictionaries are held as plain
 * pointers, so they must outlive the dialog.
 */
#include "ccollectdlg.h"

#include "common/checkedfile.h"
#include "common/designcolours.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/writenotice.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CCollectDlg::CCollectDlg(const QString& collected, const QString& saveFolder, bool codeUpperCase,
                         const Dictionaries& dictionaries, QWidget* parent)
    : QDialog(parent), saveFolder(saveFolder), upperCase(codeUpperCase), dicts(dictionaries)
{
    setWindowTitle(u"错字收集"_s);
    setFont(QFont(u"宋体"_s, 9));

    auto* label = new QLabel(u"以下字符没有被正确输入(&W):"_s);
    edit = new QTextEdit;
    // Pasted text loses its formatting, so the box holds nothing that the plain text file could
    // not keep.
    edit->setAcceptRichText(false);
    edit->setFont(QFont(u"宋体"_s, 11));
    edit->setPlainText(collected);
    edit->setTabChangesFocus(true);
    label->setBuddy(edit);

    auto* group = new QGroupBox(u"编码"_s);
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    const QString names[3] = {u"五笔86版:"_s, u"五笔98版:"_s, u"全拼:"_s};
    for (int i = 0; i < 3; ++i) {
        codes[i] = new QLineEdit;
        codes[i]->setReadOnly(true);
        SetDesignColours(codes[i], QPalette::Base, Qt::white);
        form->addRow(names[i], codes[i]);
    }

    auto* hint = new QLabel(u"选中字符查看编码。Ctrl + A 全选，Ctrl + C 复制选中文本。"_s);
    hint->setWordWrap(true);

    auto* buttons = new QDialogButtonBox;
    QPushButton* saveButton = buttons->addButton(u"保存(&S)"_s, QDialogButtonBox::ActionRole);
    QPushButton* closeButton = buttons->addButton(u"关闭"_s, QDialogButtonBox::RejectRole);
    closeButton->setDefault(true);
    // Saving leaves the dialog open, so the text can still be changed and saved again; only 关闭 or
    // Esc ends it.
    connect(saveButton, &QPushButton::clicked, this, &CCollectDlg::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit, 1);
    layout->addWidget(group);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    resize(360, 320);

    connect(edit, &QTextEdit::selectionChanged, this, &CCollectDlg::showCodes);
    edit->setFocus();
}

QString CCollectDlg::DefaultFileName(const QDateTime& now)
{
    // Semicolons stand between hours, minutes and seconds because Windows allows no colon in a
    // file name.
    return now.toString(u"yyyy-MM-dd HH;mm;ss"_s) + u".txt"_s;
}

QByteArray CCollectDlg::FileBytes(const QString& text)
{
    // The length is given because these two bytes are data, not a text. Each UTF-16 unit then
    // follows low byte first: 中 (U+4E2D) becomes 2D 4E. A character outside the basic plane is two
    // units and takes four bytes.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The index follows the order of the fields: 0 for wubi86, 1 for wubi98, 2 for pinyin. Other
// values are not allowed.
QString CCollectDlg::CodeText(int dictionary) const
{
    return codes[dictionary]->text();
}

void CCollectDlg::showCodes()
{
    // The selection is looked up as one key, so several selected characters give a code only if
    // the dictionary holds them as one entry.
    const QString selected = edit->textCursor().selectedText();
    const CCodeDict* const sources[3] = {dicts.wubi86, dicts.wubi98, dicts.pinyin};
    for (int i = 0; i < 3; ++i) {
        QString code;
        if (!selected.isEmpty() && sources[i])
            if (const DT* dt = sources[i]->Find(selected)) code = dt->Value().toString();
        // Also set when nothing was selected, the dictionary is null or the text was not found:
        // the empty code wipes the one shown for the last selection.
        codes[i]->setText(upperCase ? code.toUpper() : code);
    }
}

void CCollectDlg::save()
{
    const QString folder = WritablePath(saveFolder);
    MessageBox::FileRequest request;
    request.caption = u"保存"_s;
    request.directory = folder + DefaultFileName(QDateTime::currentDateTime());
    request.filter = u"文本文件(*.txt);;所有文件 (*)"_s;
    QString path = MessageBox::Current().SaveFile(this, request);
    // Must come before the suffix is added, or a cancelled dialog would turn into a file named
    // ".txt".
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += u".txt"_s;

    // A file that cannot be made is told too: the collected characters
    // would be lost without a word.
    WriteError error;
    if (!CheckedFile::Write(path, FileBytes(edit->toPlainText()), &error))
        WriteNotice::Show(this, error);
}
