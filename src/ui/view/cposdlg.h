#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "定位到页": asks for a page number between 1 and the page count.
class CPosDlg final : public QDialog
{
    Q_OBJECT

public:
    CPosDlg(int pageCount, int page, QWidget* parent = nullptr);

    // 1-based, valid after OK.
    int Page() const { return page; }
    QLineEdit* Edit() const { return edit; }
    QLabel* RangeLabel() const { return range; }

    void accept() override;

private:
    int pageCount;
    int page;
    QLabel* range;
    QLineEdit* edit;
};
