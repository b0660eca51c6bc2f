#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>

class CTipWnd;
class Clock;

// One button of the control panel.
struct BTNINFO
{
    QString name;  // drawn on the button
    QString key;   // its shortcut, shown in the hover tip
    int image = 0; // index in the icon strip
    int command = 0;
    int state = 0; // BtnNormal, BtnHot, BtnPressed or BtnDisabled
    QRect rect;    // in the panel
};

// The control panel: a caption strip naming the lesson category, sixteen
// picture buttons in two columns and one icon button at the strip's right end. A click sends the
// button's command number (the same as its menu item and shortcut) through Command; resting the
// pointer on a button shows its shortcut in a hover tip.
class CCtrlWnd final : public QWidget
{
    Q_OBJECT

public:
    enum State
    {
        BtnNormal = 0,
        BtnHot = 1,
        BtnPressed = 2,
        BtnDisabled = 3
    };
    static constexpr int ButtonCount = 16; // the two columns
    static constexpr int StripButton = 16; // the icon at the caption strip's right end
    static constexpr int AllButtons = 17;
    static constexpr int CaptionHeight = 24;
    static constexpr int HoverDelay = 400;

    explicit CCtrlWnd(QWidget* parent = nullptr);
    CCtrlWnd(Clock& clock, QWidget* parent = nullptr);
    ~CCtrlWnd() override;

    void EnableButton(int index, bool enable);
    // A click from outside the mouse (a screen reader's press): the button's
    // command, unless the button is disabled.
    void Press(int index);
    void SetCaption(const QString& text);

    // The button at a point of the panel, -1 for none (the 1-pixel gaps
    // between buttons belong to none).
    int HitTest(QPoint point) const;
    const BTNINFO& Button(int index) const { return buttons[index]; }
    int HotButton() const { return hot; }
    QString Caption() const { return caption; }
    CTipWnd* Tip() const { return tip; }

    QSize sizeHint() const override { return QSize(200, 290); }

Q_SIGNALS:
    // A button was clicked: its command number, for the frame to route.
    void Command(int command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutButtons();
    void setState(int index, int state);
    void drawButton(QPainter& p, const BTNINFO& button) const;
    void showTip();
    const QImage& icons() const;

    void drawStripButton(QPainter& p, const BTNINFO& button) const;

    std::array<BTNINFO, AllButtons> buttons;
    QPoint blockOrigin;
    int hot = -1;
    bool pressed = false;
    QPoint lastPos{-1, -1};
    QString caption;
    QFont font;
    CTipWnd* tip;
    mutable QImage iconStrip; // the strip with its key colour made transparent
    mutable QImage background;
};
