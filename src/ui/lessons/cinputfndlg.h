#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the name of a lesson file made from text ("将文本保存为..."). The
// caller proposes a name and gives the folder (relative to the program
// folder, ending in '\') and the project text "[ caption ]". On OK the name
// ends in ".txt" and Overwrite() tells whether the user agreed to replace
// an existing file.
class CInputFnDlg final : public QDialog
{
    Q_OBJECT

public:
    CInputFnDlg(const QString& proposedName, const QString& folder, const QString& project,
                QWidget* parent = nullptr);

    QString FileName() const { return fileName; }
    bool Overwrite() const { return overwrite; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString fileName;
    QString folder;
    bool overwrite = false;
    QLineEdit* nameEdit = nullptr;
};
