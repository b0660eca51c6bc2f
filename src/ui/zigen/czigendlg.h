#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <array>

class QComboBox;
class QMenu;

// The radical chart window: a list of the two Wubi versions and the chart of
// the chosen one. Remembers the chart and its position in Config.ini.
class CZigenDlg final : public QDialog
{
    Q_OBJECT

public:
    // requestedType 0 or 1 shows that chart; anything else the saved one.
    explicit CZigenDlg(int requestedType, QWidget* parent = nullptr);

    int ChartType() const { return chartType; }

    void ShowAbout();

    static constexpr QPoint ChartOrigin{10, 40};

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void done(int result) override;

private:
    void OnChartChosen(int index);
    const QImage& Chart(int type);

    int chartType = -1;
    std::array<QImage, 2> charts;
    QComboBox* list;
    QMenu* windowMenu;
};
