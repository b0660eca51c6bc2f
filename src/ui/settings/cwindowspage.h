#pragma once

#include <QWidget>

class QButtonGroup;
class QRadioButton;

// "窗口布局": which side of the main window the typing view takes. A stored
// mode other than 0 and 1 sets no radio button and comes back unchanged
// unless one is chosen.
class CWindowsPage final : public QWidget
{
    Q_OBJECT

public:
    explicit CWindowsPage(QWidget* parent = nullptr);

    void SetLayoutMode(int mode);
    int LayoutMode() const;

    QRadioButton* ViewRight() const { return viewRight; }
    QRadioButton* ViewLeft() const { return viewLeft; }

private:
    int given = 0;
    QButtonGroup* group;
    QRadioButton* viewRight;
    QRadioButton* viewLeft;
};
