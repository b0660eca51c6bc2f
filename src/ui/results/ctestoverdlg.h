#pragma once

#include "ccollectdlg.h"
#include "results/testoverinfo.h"

#include <QDialog>

class CSpeedGraphCtrl;
class QPushButton;

// Shown when a run ends: the speed curve and figures, and the ways on. The
// dialog's result is one of TestOverResult.
class CTestOverDlg final : public QDialog
{
    Q_OBJECT

public:
    CTestOverDlg(const TestOverInfo& info, const CCollectDlg::Dictionaries& dicts,
                 QWidget* parent = nullptr);

    CSpeedGraphCtrl* Graph() const { return graph; }
    QPushButton* RestartButton() const { return restart; }
    QPushButton* NextButton() const { return next; }
    QPushButton* CollectButton() const { return collect; }
    QPushButton* EndButton() const { return end; }

    void reject() override;

private:
    void collectWrongChars();

    TestOverInfo info;
    CCollectDlg::Dictionaries dicts;
    CSpeedGraphCtrl* graph;
    QPushButton* restart;
    QPushButton* next;
    QPushButton* collect;
    QPushButton* end;
};
