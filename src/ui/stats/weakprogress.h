#pragma once

#include "stats/statstargets.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;
class StatsStore;

// "弱项进步": the keys and characters weak-spot lessons aimed at, with
// their miss rate and time per character before the first lesson aimed at
// them and since, and day by day for the one chosen; and the button that
// makes a weak-spot lesson.
class WeakProgress final : public QWidget
{
    Q_OBJECT

public:
    explicit WeakProgress(QWidget* parent = nullptr);

    // Reads the targets and their characters' days; false when the store
    // could not be read (its Error() says why).
    bool Load(StatsStore& store);
    const QList<StatsTargetProgress>& Progress() const { return progress; }

    // "弱项练习(&X)", hidden until a lesson can be asked for.
    QPushButton* PractiseButton() const { return practiseButton; }

private:
    void showDays(int row);

    QList<StatsTargetProgress> progress;
    QLabel* empty;
    QTableWidget* targets;
    QTableWidget* days;
    QPushButton* practiseButton;
};
