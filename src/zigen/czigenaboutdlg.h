#pragma once

#include <QDialog>

class CZigenAboutDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CZigenAboutDlg(QWidget* parent = nullptr);
};
