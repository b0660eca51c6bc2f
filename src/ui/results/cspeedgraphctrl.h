#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

// The speed curve of a run: one sample per second in characters per minute.
// Hovering marks the nearest sample with a cross and writes its time and
// speed above the plot.
class CSpeedGraphCtrl final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MarginLeft = 3;
    static constexpr int MarginTop = 5;
    static constexpr int MarginRight = 10;
    static constexpr int MarginBottom = 3;
    static constexpr int Arrow = 18; // axis length kept free for the arrow heads
    static constexpr int CrossArm = 18;

    explicit CSpeedGraphCtrl(QWidget* parent = nullptr);

    // Samples are shared, not copied.
    void SetSpeedData(const QList<quint16>& samples, int maximum, int secondsPerSample);

    static QString TimeText(int seconds);

    // Read by tests and by the hover logic.
    struct Geometry
    {
        int x0 = 0, y0 = 0, yTop = 0, xEnd = 0;
        int maxW = 0, captionH = 0, timeW = 0, timeH = 0, oW = 0, oH = 0;
        int plotW = 0, plotH = 0;
    };
    const Geometry& Layout() const { return geo; }
    QString TimeLabel() const { return timeLabel; }
    QPoint HoverPoint() const { return hover; }
    int HoverSample() const { return hoverSample; }
    QString HoverText() const { return hoverText; }
    // The points the curve goes through after the origin, and the sample of each.
    QList<QPoint> CurvePoints(QList<int>* sampleIndexes = nullptr) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;

private:
    void computeGeometry();
    void renderPlot();
    void drawCross(QPoint at);
    void sampleAt(int mouseX);

    QList<quint16> samples;
    int maximum = 0;
    int secondsPerSample = 1;
    QString maxLabel, timeLabel;
    Geometry geo;
    QImage buffer; // the plot as on screen, hover marks included
    QPoint hover{-1, -1};
    int hoverSample = -1;
    QString hoverText;
};
