#pragma once

#include "stats/statsfigures.h"

#include <QHash>
#include <QImage>
#include <QWidget>

// The keyboard picture of one kind (0 main keyboard, 1 keypad) with every
// key the learner met tinted by how often its first press was wrong: the
// keys missed most are the reddest, keys met without a miss are green.
class CKeyHeatMap final : public QWidget
{
    Q_OBJECT

public:
    explicit CKeyHeatMap(int kind, QWidget* parent = nullptr);

    int Kind() const { return kind; }
    // The keys of this kind; other kinds are left out.
    void SetKeys(const QList<StatsKeyRow>& rows);
    // The counts of a key (by its unshifted character), empty when not met.
    StatsCount CountOf(char16_t key) const { return counts.value(key); }
    // The tint a key is painted with; transparent when it was not met.
    QColor TintOf(char16_t key) const;
    // Where a key lies in the widget at its present size.
    QRectF KeyRect(char16_t key) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF pictureRect() const;

    int kind;
    QImage picture; // the top half: the keys unlit
    QHash<char16_t, StatsCount> counts;
    double worst = 0; // the highest miss rate among the keys met
};
