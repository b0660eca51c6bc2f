#pragma once

#include <QDialog>

class CChamaAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CChamaAboutDlg(QWidget* parent = nullptr);
};
