#include "ctestoverdlg.h"

#include "cspeedgraphctrl.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CTestOverDlg::CTestOverDlg(const TestOverInfo& runInfo, const CCollectDlg::Dictionaries& dictionaries,
                           QWidget* parent)
    : QDialog(parent), info(runInfo), dicts(dictionaries)
{
    setWindowTitle(info.Caption());
    setFont(QFont(QStringLiteral("宋体"), 9));

    graph = new CSpeedGraphCtrl;
    const int highest = info.speedSamples.isEmpty()
                            ? 0
                            : *std::max_element(info.speedSamples.cbegin(), info.speedSamples.cend());
    graph->SetSpeedData(info.speedSamples, highest, 1);
    graph->setMinimumSize(380, 200);

    auto* figures = new QGroupBox;
    auto* form = new QFormLayout(figures);
    form->setLabelAlignment(Qt::AlignRight);
    const auto value = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    form->addRow(QStringLiteral("平均速度:"), value(info.speedText));
    form->addRow(QStringLiteral("正确率:"), value(info.accuracyText));
    form->addRow(QStringLiteral("退格次数:"), value(info.backspaceText));

    restart = new QPushButton(QStringLiteral("重新开始(&R)"));
    next = new QPushButton(QStringLiteral("下一课程(&N)"));
    collect = new QPushButton(QStringLiteral("错字收集(&C)"));
    end = new QPushButton(QStringLiteral("结束(&E)"));
    end->setDefault(true);
    restart->setEnabled(info.CanRestart());
    next->setEnabled(info.CanGoNext());
    collect->setEnabled(info.CanCollect());
    connect(restart, &QPushButton::clicked, this, [this] { done(TestOverRestart); });
    connect(next, &QPushButton::clicked, this, [this] { done(TestOverNextLesson); });
    connect(end, &QPushButton::clicked, this, [this] { done(TestOverEnd); });
    connect(collect, &QPushButton::clicked, this, &CTestOverDlg::collectWrongChars);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {restart, next, collect, end}) buttons->addWidget(b);
    buttons->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(figures, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("速度曲线:")));
    // The curve sits in a thin sunken frame.
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(graph);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);
    setFixedSize(sizeHint());

    graph->setFocus();
}

void CTestOverDlg::reject()
{
    done(TestOverClosed);
}

void CTestOverDlg::collectWrongChars()
{
    const QString collected = info.collectWrongChars ? info.collectWrongChars() : QString();
    CCollectDlg dlg(collected, info.codeUpperCase, dicts, this);
    dlg.exec();
}
