#pragma once

#include <QDialog>

class QPlainTextEdit;

// "关于青禾键苑": the program icon, its name and version, and a read-only text
// of what it does and its keys. The text box has the focus at opening.
class CAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QPlainTextEdit* TextBox() const { return text; }

private:
    QPlainTextEdit* text;
};
