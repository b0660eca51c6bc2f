#pragma once

#include <QFont>
#include <QMargins>
#include <QStringList>
#include <QWidget>
#include <memory>

class Clock;
class WindowTimer;

// The hover tip: a small popup beside the pointer with one or more lines.
// Its owner restarts the hover delay on every mouse move (StartHover); when
// the pointer has rested, the tip asks the owner for its text (ShowTip),
// and the owner answers with SetText or SetLines and Show, or not at all.
// A shown tip hides itself after the hide delay, and at once on a key press,
// a mouse button press or the wheel.
class CTipWnd final : public QWidget
{
    Q_OBJECT

public:
    explicit CTipWnd(Clock& clock);
    ~CTipWnd() override;

    // Set before Create.
    void SetStyle(const QString& face, int pointSize, const QColor& background);
    // Makes the tip a hidden popup owned by the owner (its parent from now
    // on). hideDelay in milliseconds, 0 for never.
    void Create(QWidget* owner, int hideDelay);

    void StartHover(int delay);
    void SetText(const QString& text);
    void SetLines(const QStringList& lines);
    // Shows the tip for the pointer at `pointer` (global coordinates), the
    // text at the given margins from the tip's edges.
    void Show(QPoint pointer, const QMargins& margins);
    void Hide();

    bool IsShown() const { return shown; }
    const QStringList& Lines() const { return lines; }
    bool IsHovering() const;

    // Where the tip goes for the pointer on a screen of the given area.
    static QPoint Placement(QPoint pointer, QSize tip, const QRect& screen);

Q_SIGNALS:
    // The pointer has rested for the hover delay.
    void ShowTip();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onHoverTimer();

    QFont font;
    QColor background = Qt::white;
    QStringList lines;
    QMargins margins;
    int hideDelay = 0;
    bool shown = false;
    std::unique_ptr<WindowTimer> hoverTimer, hideTimer;
};
