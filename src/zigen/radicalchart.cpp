#include "radicalchart.h"

#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

// A plain keyboard chart drawn at run time: the letter keys in their rows,
// each with the radical that names the key, coloured by stroke zone.

namespace {

struct KeyName
{
    char letter;
    char16_t radical; // 0 for the key without radicals
    int zone;         // 1..5 by first stroke, 0 for none
};

constexpr KeyName Row1[] = {{'Q', u'金', 3}, {'W', u'人', 3}, {'E', u'月', 3}, {'R', u'白', 3},
                            {'T', u'禾', 3}, {'Y', u'言', 4}, {'U', u'立', 4}, {'I', u'水', 4},
                            {'O', u'火', 4}, {'P', u'之', 4}};
constexpr KeyName Row2[] = {{'A', u'工', 1}, {'S', u'木', 1}, {'D', u'大', 1},
                            {'F', u'土', 1}, {'G', u'王', 1}, {'H', u'目', 2},
                            {'J', u'日', 2}, {'K', u'口', 2}, {'L', u'田', 2}};
constexpr KeyName Row3[] = {{'Z', 0, 0},     {'X', u'纟', 5}, {'C', u'又', 5}, {'V', u'女', 5},
                            {'B', u'子', 5}, {'N', u'已', 5}, {'M', u'山', 2}};

constexpr int Pitch = 62;
constexpr int KeySize = 58;
constexpr int Left = 15;
constexpr int Top = 30;
constexpr int HalfHeight = RadicalChartHeight / 2;

QColor zoneColour(int zone, bool highlighted)
{
    static const QColor normal[] = {QColor(236, 236, 236), QColor(255, 228, 225),
                                    QColor(255, 244, 204), QColor(221, 242, 221),
                                    QColor(221, 234, 252), QColor(238, 226, 248)};
    static const QColor strong[] = {QColor(150, 150, 150), QColor(214, 68, 58),
                                    QColor(214, 150, 0),   QColor(46, 140, 60),
                                    QColor(40, 100, 200),  QColor(128, 70, 170)};
    return highlighted ? strong[zone] : normal[zone];
}

void drawKey(QPainter& p, const QRect& r, const KeyName& key, bool highlighted)
{
    p.setPen(highlighted ? QColor(40, 40, 40) : QColor(120, 120, 120));
    p.setBrush(zoneColour(key.zone, highlighted));
    p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 5, 5);

    const QColor ink = highlighted ? Qt::white : Qt::black;
    QFont letter(u"DejaVu Sans"_s);
    letter.setPixelSize(13);
    letter.setBold(true);
    p.setFont(letter);
    p.setPen(ink);
    p.drawText(r.adjusted(5, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString(QLatin1Char(key.letter)));
    if (key.radical) {
        QFont radical(u"宋体"_s);
        radical.setPixelSize(28);
        p.setFont(radical);
        p.drawText(r.adjusted(6, 10, 0, 0), Qt::AlignCenter, QString(QChar(key.radical)));
    }
}

void drawHalf(QPainter& p, int type, bool highlighted)
{
    const QString title = type == 0 ? u"五笔字型86版 键名字根"_s : u"五笔字型98版 键名字根"_s;
    QFont font(u"宋体"_s);
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(highlighted ? QColor(0, 0, 160) : Qt::black);
    p.drawText(QRect(Left, 4, RadicalChartWidth - 2 * Left, 22), Qt::AlignLeft | Qt::AlignVCenter,
               title);

    const auto row = [&](const auto& keys, int indent, int y) {
        int x = Left + indent;
        for (const KeyName& key : keys) {
            drawKey(p, QRect(x, y, KeySize, KeySize), key, highlighted);
            x += Pitch;
        }
    };
    row(Row1, 0, Top);
    row(Row2, Pitch / 4, Top + Pitch);
    row(Row3, Pitch * 3 / 4, Top + 2 * Pitch);

    // The zones' legend beside the bottom row.
    static const char16_t* const strokes[] = {u"横", u"竖", u"撇", u"捺", u"折"};
    font.setPixelSize(13);
    p.setFont(font);
    int x = Left + Pitch * 3 / 4 + 7 * Pitch + 6;
    const int y = Top + 2 * Pitch + 20;
    for (int zone = 1; zone <= 5; ++zone) {
        p.setPen(QColor(120, 120, 120));
        p.setBrush(zoneColour(zone, highlighted));
        p.drawRect(x, y, 10, 10);
        p.setPen(highlighted ? QColor(0, 0, 160) : Qt::black);
        p.drawText(QRect(x + 12, y - 3, 16, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf16(strokes[zone - 1]));
        x += 30;
    }
}

} // namespace

QImage RadicalChartPicture(int type)
{
    if (type != 0 && type != 1) return {};
    QImage image(RadicalChartWidth, RadicalChartHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (bool highlighted : {false, true}) {
        const int top = highlighted ? HalfHeight : 0;
        p.fillRect(0, top, RadicalChartWidth, HalfHeight,
                   highlighted ? QColor(255, 255, 220) : QColor(Qt::white));
        p.save();
        p.setClipRect(0, top, RadicalChartWidth, HalfHeight);
        p.translate(0, top);
        drawHalf(p, type, highlighted);
        p.restore();
    }
    return image;
}
