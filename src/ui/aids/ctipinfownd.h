#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Clock;
class WindowTimer;

// The tips bar: a one-line ticker of practice tips. Each tip stands for
// five seconds, then the next one scrolls up into its place, a pixel every
// 50 ms. Resting the pointer on the bar (outside a run) pauses it; clicks
// step forward (left) and back (right).
class CTipInfoWnd final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WaitInterval = 5000;
    static constexpr int ScrollInterval = 50;

    explicit CTipInfoWnd(QWidget* parent = nullptr);
    CTipInfoWnd(Clock& clock, QWidget* parent = nullptr);
    ~CTipInfoWnd() override;

    void SetColors(const QColor& text, const QColor& background, const QColor& border);
    // The group's tips and then the common ones, from a tips file; false
    // when the file cannot be opened (the bar then shows no tip).
    bool LoadTips(const QString& path, const QString& group);
    // The typing view stops the rotation while a run is in progress and
    // starts it again afterwards.
    void SetRotation(bool on);
    // Whether a run is in progress: hovering then does not pause the bar.
    void SetRunQuery(std::function<bool()> runInProgress);

    const QStringList& Tips() const { return tips; }
    int Index() const { return index; }
    int Offset() const { return offset; }
    bool IsPaused() const { return paused; }
    bool IsWaiting() const;
    bool IsScrolling() const;
    QColor BorderColour() const { return border; }
    int LineHeight() const { return lineHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onWaitTimer();
    void onScrollTimer();
    void unpause();
    void step(int delta);
    bool running() const { return runInProgress && runInProgress(); }

    QFont font;
    int lineHeight = 0;
    QStringList tips;
    int index = 0;
    int offset = 0;
    bool paused = true;
    bool tracking = false;
    QColor textColour = Qt::black, background = Qt::white;
    QColor border = QColor(192, 192, 192), normalBorder = QColor(192, 192, 192);
    std::function<bool()> runInProgress;
    std::unique_ptr<WindowTimer> waitTimer, scrollTimer;
};
