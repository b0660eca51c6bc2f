/*
 * Shows the figures and speed curve of a finished run and asks how to go on. The caller's
 * TestOverInfo is copied and supplies the texts, the samples and which buttons can be used.
 * Restart, next and end each close the dialog with their own result code, and reject gives a
 * further one for closing it otherwise. Collecting wrong characters opens a CCollectDlg on top and
 * comes back here, so the choice is still open afterwards.
 */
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

using namespace Qt::StringLiterals;

// The info is kept as a copy, but the dictionaries are only pointers inside a copied struct and
// must stay alive while the dialog is open.
CTestOverDlg::CTestOverDlg(const TestOverInfo& runInfo,
                           const CCollectDlg::Dictionaries& dictionaries, QWidget* parent)
    : QDialog(parent), info(runInfo), dicts(dictionaries)
{
    setWindowTitle(info.Caption());
    setFont(QFont(u"宋体"_s, 9));

    graph = new CSpeedGraphCtrl;
    // max_element returns the end of an empty list, which must not be read; 0 makes the graph
    // leave out its maximum label.
    const int highest = info.speedSamples.isEmpty() ? 0
                                                    : *std::max_element(info.speedSamples.cbegin(),
                                                                        info.speedSamples.cend());
    graph->SetSpeedData(info.speedSamples, highest, 1);
    graph->setMinimumSize(380, 200);

    auto* figures = new QGroupBox;
    auto* form = new QFormLayout(figures);
    form->setLabelAlignment(Qt::AlignRight);
    const auto value = [](const QString& text) {
        auto* label = new QLabel(text);
        // Lets the user mark a figure with the mouse and copy it.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    form->addRow(u"平均速度:"_s, value(info.speedText));
    form->addRow(u"正确率:"_s, value(info.accuracyText));
    form->addRow(u"退格次数:"_s, value(info.backspaceText));

    restart = new QPushButton(u"重新开始(&R)"_s);
    next = new QPushButton(u"下一课程(&N)"_s);
    collect = new QPushButton(u"错字收集(&C)"_s);
    end = new QPushButton(u"结束(&E)"_s);
    // Enter always means 结束: a button that had the focus (错字收集 after its
    // dialog closed) must not take the default over.
    for (QPushButton* b : {restart, next, collect})
        b->setAutoDefault(false);
    end->setDefault(true);
    // Asked once, at opening; the buttons do not change state while the dialog is shown.
    restart->setEnabled(info.CanRestart());
    next->setEnabled(info.CanGoNext());
    collect->setEnabled(info.CanCollect());
    connect(restart, &QPushButton::clicked, this, [this] { done(TestOverRestart); });
    connect(next, &QPushButton::clicked, this, [this] { done(TestOverNextLesson); });
    connect(end, &QPushButton::clicked, this, [this] { done(TestOverEnd); });
    connect(collect, &QPushButton::clicked, this, &CTestOverDlg::collectWrongChars);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {restart, next, collect, end})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(figures, 1);
    bottom->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"速度曲线:"_s));
    // The curve sits in a thin sunken frame.
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    frameLayout->addWidget(graph);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);
    // Has to follow the filling of the layouts, since sizeHint is worked out from their contents.
    setFixedSize(sizeHint());

    // With the focus on the graph, a space typed on after the run presses no button.
    graph->setFocus();
}

// Esc and the title bar's close button both end here. Their own code lets the caller tell them
// from 结束.
void CTestOverDlg::reject()
{
    done(TestOverClosed);
}

void CTestOverDlg::collectWrongChars()
{
    // The function is called on every click, not at opening; when none is set, the dialog opens
    // with an empty text.
    const QString collected = info.collectWrongChars ? info.collectWrongChars() : QString();
    CCollectDlg dlg(collected, info.wrongCharFolder, info.codeUpperCase, dicts, this);
    dlg.exec();
}
