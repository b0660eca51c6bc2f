/*
 * Draws a keyboard picture with a coloured patch over each key that has counts. SetKeys replaces
 * the counts and finds the highest miss rate, which TintOf then uses as the scale for its colours.
 * KeyRect maps a key from picture coordinates to the widget through pictureRect, so patches follow
 * the picture when the widget is resized. Painting joins the two for each counted key.
 */
#include "ckeyheatmap.h"

#include "aids/keyboardmodel.h"
#include "res/artwork.h"

#include <QPainter>

using namespace Qt::StringLiterals;

CKeyHeatMap::CKeyHeatMap(int kind, QWidget* parent) : QWidget(parent), kind(kind)
{
    const QImage full = Artwork::Load(kind == 1 ? Artwork::Keypad : Artwork::Keyboard, 2.0);
    const qreal ratio = full.devicePixelRatio();
    picture = full.copy(0, 0, full.width(), full.height() / 2);
    picture.setDevicePixelRatio(ratio);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize CKeyHeatMap::sizeHint() const
{
    const QSize natural = KeyboardModel::PictureSize(kind);
    return QSize(natural.width(), natural.height() / 2);
}

int CKeyHeatMap::heightForWidth(int width) const
{
    const QSize size = KeyboardModel::PictureSize(kind);
    // Half the picture's height at its own proportions: for an 800 by 600 picture, a width of 400
    // gives 400 * 600 / 2 / 800 = 150.
    return size.width() > 0 ? width * size.height() / 2 / size.width() : 0;
}

void CKeyHeatMap::SetKeys(const QList<StatsKeyRow>& rows)
{
    counts.clear();
    worst = 0;
    for (const StatsKeyRow& row : rows) {
        if (row.kind != kind || row.count.typed <= 0) continue;
        // Rows for the same key are added together, so the highest rate can only be found after
        // this loop.
        counts[row.key].Add(row.count);
    }
    for (const StatsCount& c : std::as_const(counts))
        worst = qMax(worst, c.MissRate());
    update();
}

QColor CKeyHeatMap::TintOf(char16_t key) const
{
    const auto at = counts.constFind(key);
    if (at == counts.cend()) return Qt::transparent;
    const double rate = at->MissRate();
    if (rate <= 0) return QColor(40, 170, 60, 90);
    // Relative to the worst key, so the weakest keys stand out even when
    // every miss rate is small.
    const double share = worst > 0 ? rate / worst : 0;
    // A rate of 0.05 against a worst of 0.10 gives a share of 0.5, hence green 100 and alpha 150.
    // The worst key itself gets green 0 and alpha 210.
    return QColor(220, int(200 * (1 - share)), 0, 90 + int(120 * share));
}

QRectF CKeyHeatMap::pictureRect() const
{
    const QSize natural = KeyboardModel::PictureSize(kind);
    const QSizeF half(natural.width(), natural.height() / 2.0);
    if (half.isEmpty()) return {};
    const QSizeF fitted = half.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                  fitted);
}

QRectF CKeyHeatMap::KeyRect(char16_t key) const
{
    // The key indexes a table by character code, so codes from 256 up are turned away first.
    if (key >= 256) return {};
    const KeyRecord& k = KeyboardModel::Keys(kind)[key];
    if (!k.HasKey()) return {};
    const QRectF area = pictureRect();
    // One factor serves both directions because pictureRect keeps the aspect ratio.
    const double scale = area.width() / KeyboardModel::PictureSize(kind).width();
    return QRectF(area.left() + k.x * scale, area.top() + k.y * scale, k.w * scale, k.h * scale);
}

void CKeyHeatMap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), palette().window());
    p.drawImage(pictureRect(), picture);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QRectF r = KeyRect(it.key());
        // Counted characters without a key in the picture are skipped.
        if (r.isEmpty()) continue;
        p.fillRect(r, TintOf(it.key()));
        if (it->missed > 0) {
            QFont small = font();
            // A quarter of the key's height, but at least 8 pixels: a key 40 high gets 10.
            small.setPixelSize(qMax(8, int(r.height() / 4)));
            p.setFont(small);
            p.setPen(Qt::black);
            p.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignRight | Qt::AlignBottom,
                       u"%1%"_s.arg(qRound(it->MissRate() * 100)));
        }
    }
}
