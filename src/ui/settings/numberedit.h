#pragma once

#include <QWidget>

class QLineEdit;

// A field of digits with up and down buttons. The buttons (and the Up and
// Down keys) step within the spin range; typing may leave the field empty
// or out of any range, which Read reports to the learner instead of
// silently keeping an old value.
class NumberEdit final : public QWidget
{
    Q_OBJECT

public:
    NumberEdit(int spinLow, int spinHigh, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit; }
    int SpinLow() const { return spinLow; }
    int SpinHigh() const { return spinHigh; }
    void SetValue(int value);
    // The number typed; false with "请输入一个整数。" or "请输入一个 low 至 high
    // 之间的整数。" shown and the focus in the field when it holds none in range.
    bool Read(int low, int high, int& value);

Q_SIGNALS:
    void Edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void step(int by);

    QLineEdit* edit;
    int spinLow, spinHigh;
};
