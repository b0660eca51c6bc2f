#pragma once

#include <QDialog>
#include <QImage>

// "暂停": waits for any key or mouse button, then closes with OK.
class CPauseDlg final : public QDialog
{
    Q_OBJECT

public:
    explicit CPauseDlg(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    QImage picture;
};
