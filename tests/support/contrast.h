#pragma once

// How readable the text of a window's labels and fields is, from the pixels
// the window paints: WCAG's contrast ratio between each widget's background
// (its most common colour) and its text (the pixel that differs most).

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>

inline double RelativeLuminance(QRgb rgb)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

inline double ContrastRatio(QRgb a, QRgb b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in one area of a picture.
inline double TextContrast(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, ContrastRatio(background, it.key()));
    return best;
}

struct WidgetContrast
{
    QString text;
    double ratio = 0;
};

// Each visible label and text field of window that holds text, with its
// contrast, as window paints them (a field without its frame).
inline QList<WidgetContrast> TextContrasts(QWidget& window)
{
    const QImage shot = window.grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    QList<WidgetContrast> out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        QString text;
        int inset = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
        } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
            text = field->text();
            inset = 3;
        }
        if (text.isEmpty() || !w->isVisibleTo(&window)) continue;
        const QRect area = QRect(w->mapTo(&window, QPoint(0, 0)), w->size())
                               .adjusted(inset, inset, -inset, -inset);
        const QRect pixels(area.topLeft() * scale, area.size() * scale);
        out << WidgetContrast{text, TextContrast(shot.copy(pixels))};
    }
    return out;
}

// A dark desktop palette, as a dark theme gives it, for the scope's life.
class DarkPaletteScope
{
public:
    DarkPaletteScope() : before(QApplication::palette())
    {
        QPalette dark;
        const QColor window(53, 53, 53), base(42, 42, 42), text(240, 240, 240);
        dark.setColor(QPalette::Window, window);
        dark.setColor(QPalette::WindowText, text);
        dark.setColor(QPalette::Base, base);
        dark.setColor(QPalette::AlternateBase, window);
        dark.setColor(QPalette::Text, text);
        dark.setColor(QPalette::Button, window);
        dark.setColor(QPalette::ButtonText, text);
        dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
        dark.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
        QApplication::setPalette(dark);
    }
    ~DarkPaletteScope() { QApplication::setPalette(before); }
    Q_DISABLE_COPY_MOVE(DarkPaletteScope)

private:
    QPalette before;
};

// Every text of window reads at WCAG's 4.5:1 at least; names the first that
// does not.
inline QString UnreadableText(QWidget& window)
{
    const QList<WidgetContrast> all = TextContrasts(window);
    if (all.isEmpty()) return u"no text found"_qs;
    for (const WidgetContrast& c : all)
        if (c.ratio < 4.5) return c.text + u": "_qs + QString::number(c.ratio, 'f', 2);
    return {};
}
