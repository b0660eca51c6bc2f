#include "numberedit.h"

#include "common/messagebox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

NumberEdit::NumberEdit(int spinLow, int spinHigh, QWidget* parent)
    : QWidget(parent), edit(new QLineEdit(this)), spinLow(spinLow), spinHigh(spinHigh)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), edit));
    edit->setMaximumWidth(70);
    edit->installEventFilter(this);
    setFocusProxy(edit);
    setFocusPolicy(Qt::StrongFocus); // so that a label can hand it the focus
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (const auto& [arrow, by] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        connect(b, &QToolButton::clicked, this, [this, by] { step(by); });
        buttons->addWidget(b);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(edit, &QLineEdit::textEdited, this, &NumberEdit::Edited);
}

void NumberEdit::SetValue(int value)
{
    edit->setText(QString::number(value));
}

void NumberEdit::step(int by)
{
    bool ok = false;
    const int now = edit->text().toInt(&ok);
    SetValue(qBound(spinLow, (ok ? now : spinLow) + by, spinHigh));
    Q_EMIT Edited();
}

bool NumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool NumberEdit::Read(int low, int high, int& value)
{
    bool ok = false;
    const int number = edit->text().toInt(&ok);
    if (!ok) {
        MessageBox::Information(this, u"请输入一个整数。"_s);
    } else if (number < low || number > high) {
        MessageBox::Information(this, u"请输入一个 %1 至 %2 之间的整数。"_s.arg(low).arg(high));
        ok = false;
    } else {
        value = number;
    }
    if (!ok) {
        edit->setFocus();
        edit->selectAll();
    }
    return ok;
}
