#include "programicon.h"

#include "common/loadimagefile.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Square PNG pictures, one per size, each decoded when a size is first drawn,
// not when the icon is made: start-up asks for its icon before any window
// shows. A size is chosen as Qt chooses among pictures: the smallest that is
// not smaller than asked, else the largest; bigger ones are scaled down.
class PictureIconEngine final : public QIconEngine
{
public:
    struct Picture
    {
        int size;
        QString path;
    };

    explicit PictureIconEngine(std::vector<Picture> pictures) : pictures(std::move(pictures)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        while (const Picture* best = bestMatch(size)) {
            if (!decoded.contains(best->size)) {
                const QImage image = LoadPngResource(best->path);
                if (image.isNull()) {
                    // As Qt does with a picture that cannot be read: leave it out.
                    pictures.erase(pictures.begin() + (best - pictures.data()));
                    continue;
                }
                decoded.insert(best->size);
                // Kept as decoded, unpremultiplied: the window system takes
                // the icon in that form.
                shown.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
            }
            // Among the decoded pictures the best one is this one, so the
            // pixmap engine scales it and makes the other modes from it.
            return shown.pixmap(size, 1.0, mode, state);
        }
        return {};
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const Picture* best = bestMatch(size);
        if (!best) return {};
        QSize actual(best->size, best->size);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Picture& p : pictures)
            sizes << QSize(p.size, p.size);
        return sizes;
    }

    QIconEngine* clone() const override { return new PictureIconEngine(*this); }
    QString key() const override { return u"PictureIconEngine"_s; }
    bool isNull() override { return pictures.empty(); }

private:
    const Picture* bestMatch(const QSize& size) const
    {
        const qint64 wanted = qint64(size.width()) * size.height();
        const Picture* best = nullptr;
        for (const Picture& p : pictures) {
            const qint64 area = qint64(p.size) * p.size;
            if (!best) {
                best = &p;
                continue;
            }
            const qint64 bestArea = qint64(best->size) * best->size;
            const bool fits = area >= wanted, bestFits = bestArea >= wanted;
            if (fits != bestFits ? fits : (fits ? area < bestArea : area > bestArea)) best = &p;
        }
        return best;
    }

    std::vector<Picture> pictures;
    QSet<int> decoded;
    QIcon shown; // the decoded pictures
};

} // namespace

QIcon IconFromPictures(std::span<const int> sizes, const std::function<QString(int)>& path)
{
    std::vector<PictureIconEngine::Picture> pictures;
    for (int size : sizes) {
        const QString file = path(size);
        if (QFileInfo::exists(file)) pictures.push_back({size, file});
    }
    if (pictures.empty()) return {};
    return QIcon(new PictureIconEngine(std::move(pictures)));
}

QIcon GlyphIcon(const GlyphIconLook& look)
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(GlyphIconImage(look, size)));
    return icon;
}
