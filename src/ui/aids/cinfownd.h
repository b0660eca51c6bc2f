#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The information panel beside the typing view: a plain host whose whole
// content (progress, pages, speed, accuracy, code, type, clock) the typing
// view paints. It never erases its background, the painter covers it all.
class CInfoWnd final : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter& painter, const QRect& rect)>;

    // One figure of the panel as a screen reader reads it: the line as
    // shown ("速度: 120 字符/分") and, for the progress row, its percentage.
    struct Figure
    {
        QString text;
        int percent = -1; // none
        bool operator==(const Figure&) const = default;
    };
    using Figures = std::function<std::vector<Figure>()>;

    explicit CInfoWnd(QWidget* parent = nullptr);

    // The typing view's information-panel painter; until there is one the
    // panel shows its plain colour.
    void SetPainter(Painter painter);
    // Where the figures come from; until then the panel has none.
    void SetFigures(Figures figures);
    std::vector<Figure> CurrentFigures() const
    {
        return figures ? figures() : std::vector<Figure>{};
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void announceFigures();

    Painter painter;
    Figures figures;
    std::vector<Figure> announced; // as a screen reader last heard them
};
