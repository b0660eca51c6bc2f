#pragma once

#include <QWidget>
#include <functional>

// The information panel beside the typing view: a plain host whose whole
// content (progress, pages, speed, accuracy, code, type, clock) the typing
// view paints. It never erases its background, the painter covers it all.
class CInfoWnd final : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter& painter, const QRect& rect)>;

    explicit CInfoWnd(QWidget* parent = nullptr);

    // The typing view's information-panel painter; until there is one the
    // panel shows its plain colour.
    void SetPainter(Painter painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter painter;
};
