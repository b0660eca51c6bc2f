// The pictures compiled into keywell_res: sizes, the two halves of the
// keyboards, every key of the key tables on a drawn key, fingertips on the
// finger circles, colour keys.

#include "aids/keyboardmodel.h"
#include "lessons/wubiradicals.h"
#include "res/artwork.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <QtMath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// One pixel format for every picture, so that pixels and copied pieces compare alike however the
// file stores them. The conversion gives every picture an alpha channel, so tests that ask
// hasAlphaChannel() must not load through here.
QImage load(QStringView name, int scale)
{
    return QImage(Artwork::Path(name, scale)).convertToFormat(QImage::Format_ARGB32);
}

// All three pairs are needed: (100, 116, 132) passes the first two tests, but its red and blue are
// 32 apart.
bool isGrey(QRgb c)
{
    return std::abs(qRed(c) - qGreen(c)) <= 16 && std::abs(qGreen(c) - qBlue(c)) <= 16 &&
           std::abs(qRed(c) - qBlue(c)) <= 16;
}

// Green must lead both other channels by more than 20: (100, 121, 100) is green, (100, 120, 100)
// is not.
bool isGreen(QRgb c)
{
    return qGreen(c) > qRed(c) + 20 && qGreen(c) > qBlue(c) + 20;
}

// How much green stands out of a colour.
int greenExcess(QRgb c)
{
    // Negative where red or blue leads and 0 for a pure grey, so two pixels can be ranked even
    // when neither passes isGreen().
    return qGreen(c) - qMax(qRed(c), qBlue(c));
}

// kind must be 0 to 3. The same number selects the key table in KeyboardModel, so the order here
// has to agree with the model's.
QStringView keyboardPicture(int kind)
{
    const QStringView names[] = {Artwork::Keyboard, Artwork::Keypad, Artwork::Wubi86,
                                 Artwork::Wubi98};
    return names[kind];
}

// Scales the size and not the bottom right corner, which QRect counts as inside: a width of 10
// from x = 0 becomes 20 at 2x, while doubling the corner's 9 to 18 would give only 19.
QRect scaled(const QRect& r, int scale)
{
    return QRect(r.topLeft() * scale, r.size() * scale);
}

} // namespace

class TestArtwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sizes are those at 1x; sizes() expects exactly double for the 2x file. The sign-in
    // picture has no row because it has no 2x file.
    void sizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        const auto row = [](QStringView name, QSize size, bool alpha) {
            QTest::newRow(name.toUtf8().constData()) << name.toString() << size << alpha;
        };
        row(Artwork::Keyboard, {661, 442}, false);
        row(Artwork::Keypad, {177, 442}, false);
        row(Artwork::Wubi86, {661, 458}, false);
        row(Artwork::Wubi98, {661, 458}, false);
        row(Artwork::BothHands, {486, 279}, true);
        row(Artwork::RightHand, {190, 279}, true);
        row(Artwork::ClockStrip, {210, 25}, false);
        row(Artwork::ReturnMark, {18, 9}, false);
        row(Artwork::ControlIcons, {374, 20}, false);
        row(Artwork::TreeIcons, {90, 16}, false);
        row(Artwork::FontKinds, {96, 17}, false);
        row(Artwork::Background, {390, 312}, false);
        row(Artwork::Pause, {64, 64}, true);
    }

    void sizes()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        // Read directly and not through load(), whose conversion would make the alpha check true
        // for every picture.
        const QImage one(Artwork::Path(name, 1));
        const QImage two(Artwork::Path(name, 2));
        QCOMPARE(one.size(), size);
        QCOMPARE(two.size(), size * 2);
        QCOMPARE(one.hasAlphaChannel(), alpha);
        QCOMPARE(two.hasAlphaChannel(), alpha);

        // The 2x file is loaded with a pixel ratio of 2, so that it takes up the same room in a
        // layout: 1322x884 pixels of the keyboard still count as 661x442.
        const QImage high = Artwork::Load(name, 2.0);
        QCOMPARE(high.devicePixelRatio(), 2.0);
        QCOMPARE(high.deviceIndependentSize().toSize(), size);
        QCOMPARE(Artwork::Load(name, 1.0).size(), size);
    }

    // A transparent corner and an opaque centre show that the alpha channel is really used, and
    // not merely present over a filled square.
    void programIcon()
    {
        for (int size : Artwork::ProgramIconSizes) {
            const QImage icon(Artwork::Path(Artwork::ProgramIconName(size)));
            QCOMPARE(icon.size(), QSize(size, size));
            QVERIFY(icon.hasAlphaChannel());
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
        }
    }

    void keysOnDrawnKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scale");
        for (int kind = 0; kind < 4; ++kind)
            for (int scale : {1, 2})
                QTest::addRow("kind %d at %dx", kind, scale) << kind << scale;
    }

    // Every key of the table, inset by 3 pixels, is a grey key in the top
    // half and the same key in green in the bottom half.
    void keysOnDrawnKeys()
    {
        QFETCH(int, kind);
        QFETCH(int, scale);
        const QImage picture = load(keyboardPicture(kind), scale);
        // The distance from a row in the top half to its twin below, in picture pixels. It comes
        // from the model's size, so a picture that disagrees with the model fails on the colours.
        const int half = KeyboardModel::PictureSize(kind).height() / 2 * scale;
        const QRgb caseColour = picture.pixel(0, 0);
        const KeyTable& keys = KeyboardModel::Keys(kind);
        // Enter's rectangle bounds its L; the corner it shares with ] (and
        // the gap beside it) belongs to ].
        QRect bracket;
        if (kind == 0) {
            const KeyRecord& b = keys[']'];
            // The extra 1 takes in the one-pixel gap to the right of the key and below it.
            bracket = scaled(QRect(b.x, b.y, b.w + 1, b.h + 1), scale);
        }
        int checked = 0;
        for (int code = 0; code < 256; ++code) {
            if (!keys[code].HasKey()) continue;
            const KeyRecord& k = keys[code];
            // The inset is 3 picture pixels at either scale and keeps the blended edges out: a key
            // 40 wide is sampled over 34 pixels at 1x and 74 at 2x.
            const QRect inner = scaled(QRect(k.x, k.y, k.w, k.h), scale).adjusted(3, 3, -3, -3);
            for (int y = inner.top(); y <= inner.bottom(); y += 2) {
                for (int x = inner.left(); x <= inner.right(); x += 2) {
                    // Grown by 3 to leave out the blended edge of ] as well. For the other kinds
                    // bracket is empty, and growing it reaches only coordinate 2, which a key
                    // inset by 3 does not touch.
                    if (code == KeyboardModel::EnterKey &&
                        bracket.adjusted(-3, -3, 3, 3).contains(x, y))
                        continue;
                    const QRgb top = picture.pixel(x, y), bottom = picture.pixel(x, y + half);
                    // The comparison with the case colour catches a key rectangle that lies over
                    // bare case, which could itself be grey enough to pass isGrey().
                    if (top == caseColour || !isGrey(top) || !isGreen(bottom))
                        QFAIL(qPrintable(u"key %1 at (%2, %3): top %4, bottom %5"_s.arg(code)
                                             .arg(x)
                                             .arg(y)
                                             .arg(top, 8, 16)
                                             .arg(bottom, 8, 16)));
                    ++checked;
                }
            }
        }
        // Without a minimum, an empty key table would skip the whole loop and pass.
        QVERIFY(checked > 1000);
    }

    // The halves show the same picture, pixel for pixel, except that the
    // keys (and their anti-aliased edges) are greener below.
    void halves_data() { keysOnDrawnKeys_data(); }
    // Covers every pixel, where keysOnDrawnKeys() samples only the insides of keys, so it also
    // finds a stray difference in the case or the lettering.
    void halves()
    {
        QFETCH(int, kind);
        QFETCH(int, scale);
        const QImage picture = load(keyboardPicture(kind), scale);
        QCOMPARE(picture.height() % 2, 0);
        const int half = picture.height() / 2;
        QCOMPARE(picture.pixel(0, 0), picture.pixel(0, half));
        int same = 0;
        for (int y = 0; y < half; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb top = picture.pixel(x, y), bottom = picture.pixel(x, y + half);
                if (top == bottom) {
                    ++same;
                    continue;
                }
                // A blended edge may be only slightly greener, so isGreen() would be too strict:
                // (200, 200, 200) above (190, 200, 190) goes from an excess of 0 to 10 and passes.
                if (greenExcess(bottom) <= greenExcess(top))
                    QFAIL(qPrintable(u"(%1, %2): top %3, bottom %4"_s.arg(x)
                                         .arg(y)
                                         .arg(top, 8, 16)
                                         .arg(bottom, 8, 16)));
            }
        }
        QVERIFY(same > 0);
    }

    // The gaps between neighbouring keys show the case, so a copied key
    // rectangle never carries a piece of its neighbour.
    void gapsBetweenKeys()
    {
        const QImage picture = load(Artwork::Keyboard, 1);
        const QRgb caseColour = picture.pixel(0, 0);
        const KeyTable& keys = KeyboardModel::Keys(0);
        for (const char* row : {"`1234567890-=\\", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"}) {
            // Stops when the next character is the terminator, as the last key of a row has no
            // right neighbour to compare with.
            for (int i = 0; row[i + 1]; ++i) {
                const KeyRecord& k = keys[quint8(row[i])];
                // The first column past the key: with x = 10 and w = 40 the key fills columns 10
                // to 49, the gap is column 50, and the next key must start at 51.
                const int gapX = k.x + k.w;
                QCOMPARE(keys[quint8(row[i + 1])].x, gapX + 1);
                QCOMPARE(picture.pixel(gapX, k.y + k.h / 2), caseColour);
            }
        }
    }

    // The radical charts draw each version's radicals: keys whose radicals
    // are the same in both versions look the same, keys that differ do not.
    void radicalChartsFollowTheirVersion()
    {
        const QImage w86 = load(Artwork::Wubi86, 1), w98 = load(Artwork::Wubi98, 1);
        // One table serves both charts, so a key's rectangle is cut from the same place in each.
        const KeyTable& keys = KeyboardModel::Keys(2);
        int differing = 0;
        for (const WubiKeyRadicals& key : WubiRadicals(86)) {
            // Stays empty if the 98 list lacks the key; a key that has radicals in 86 must then
            // look different.
            QString radicals98;
            for (const WubiKeyRadicals& other : WubiRadicals(98))
                if (other.key == key.key) radicals98 = other.radicals;
            const KeyRecord& k = keys[key.key];
            const QRect r(k.x, k.y, k.w, k.h);
            const bool same = w86.copy(r) == w98.copy(r);
            QVERIFY2(same == (key.radicals == radicals98), qPrintable(QString(QChar(key.key))));
            differing += !same;
        }
        // At least one key must differ, or two identical charts beside two identical lists would
        // pass.
        QVERIFY(differing > 0);
    }

    // The radicals below the key-name radical are drawn as large as their
    // key leaves room for: legible on crowded keys, larger on sparse ones.
    // Measured as the tallest run of inked rows under the large radical.
    void radicalsScaleToTheKey()
    {
        const KeyTable& keys = KeyboardModel::Keys(2);
        for (QStringView name : {Artwork::Wubi86, Artwork::Wubi98}) {
            const QImage chart = load(name, 1);
            // z is left out, as it carries no radicals in Wubi.
            for (char16_t letter = u'a'; letter <= u'y'; ++letter) {
                const KeyRecord& k = keys[letter];
                int tallest = 0, run = 0;
                // Starts 28 rows down, below the large key-name radical, and covers 42 rows.
                for (int y = k.y + 28; y < k.y + 70; ++y) {
                    bool inked = false;
                    for (int x = k.x + 4; x < k.x + k.w - 4 && !inked; ++x)
                        inked = qGray(chart.pixel(x, y)) < 128;
                    // A row without ink ends the run, so the result is the height of one unbroken
                    // band and not the sum of all inked rows.
                    run = inked ? run + 1 : 0;
                    tallest = qMax(tallest, run);
                }
                // k holds only 川 and its letter.
                const int least = letter == u'k' ? 16 : 13;
                QVERIFY2(tallest >= least,
                         qPrintable(u"%1 %2: %3"_s.arg(name).arg(QChar(letter)).arg(tallest)));
            }
        }
    }

    void fingertipsOnCircleCentres_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("scale");
        for (int kind : {0, 1})
            for (int scale : {1, 2})
                QTest::addRow("kind %d at %dx", kind, scale) << kind << scale;
    }

    // The finger circle (34 px) rings the end of the finger: its centre is
    // on the finger, and a good part of the ring is outside the hand.
    void fingertipsOnCircleCentres()
    {
        QFETCH(int, kind);
        QFETCH(int, scale);
        const QImage hands = load(kind == 0 ? Artwork::BothHands : Artwork::RightHand, scale);
        // A transparent corner proves that the ground around the hands is clear, which the count
        // of outside pixels below relies on.
        QCOMPARE(qAlpha(hands.pixel(0, hands.height() - 1)), 0);
        // The right-hand picture that goes with the keypad holds fingers 5 to 9 only.
        for (int finger = kind == 0 ? 0 : 5; finger < 10; ++finger) {
            const QPoint centre = KeyboardModel::FingerCentre(kind, finger) * scale;
            QVERIFY2(qAlpha(hands.pixel(centre)) == 255, qPrintable(QString::number(finger)));
            int outside = 0, samples = 0;
            for (int degrees = 0; degrees < 360; degrees += 10) {
                const qreal a = qDegreesToRadians(qreal(degrees));
                const QPoint p =
                    centre + QPointF(17 * scale * qCos(a), 17 * scale * qSin(a)).toPoint();
                // Points beyond the picture are left out of both counts, so a finger near the
                // border is judged by the part of its ring that can be seen.
                if (!hands.rect().contains(p)) continue;
                ++samples;
                outside += qAlpha(hands.pixel(p)) == 0;
            }
            // At least a quarter of the ring must be clear: 9 of 36 samples when the whole ring
            // lies inside the picture. A centre placed too far down the hand would leave fewer.
            QVERIFY2(outside * 4 >= samples, qPrintable(QString::number(finger)));
        }
    }

    void colourKeyedStrips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<uint>("key");
        QTest::newRow("control icons")
            << Artwork::ControlIcons.toString() << Artwork::ControlIconWidth
            << uint(Artwork::ControlIconKey);
        QTest::newRow("tree icons") << Artwork::TreeIcons.toString() << Artwork::TreeIconWidth
                                    << uint(Artwork::TreeIconKey);
        QTest::newRow("font kinds") << Artwork::FontKinds.toString() << Artwork::FontKindWidth
                                    << uint(Artwork::FontKindKey);
    }

    // Each icon stands on the key colour (its corners) and has a drawn body.
    void colourKeyedStrips()
    {
        QFETCH(QString, name);
        QFETCH(int, cellWidth);
        QFETCH(uint, key);
        for (int scale : {1, 2}) {
            const QImage strip = load(name, scale);
            const int w = cellWidth * scale;
            // The number of cells follows from the strip's width, so an icon added at the end is
            // tested without a change here.
            for (int cell = 0; cell * w < strip.width(); ++cell) {
                // pixel() returns an alpha of 255 for these opaque strips, so the key constant has
                // to carry full alpha too.
                QCOMPARE(strip.pixel(cell * w, strip.height() - 1), QRgb(key));
                int drawn = 0;
                for (int y = 0; y < strip.height(); ++y)
                    for (int x = cell * w; x < (cell + 1) * w; ++x)
                        drawn += strip.pixel(x, y) != key;
                // The minimum grows with the area: more than 20 drawn pixels at 1x, more than 80
                // at 2x.
                QVERIFY2(drawn > 20 * scale * scale, qPrintable(QString::number(cell)));
            }
        }
    }

    // The fixed-pitch images carry the pink mark in the top right corner.
    void fontKindPinkMark()
    {
        const QImage strip = load(Artwork::FontKinds, 1);
        for (int i = 0; i < 6; ++i) {
            const QRgb corner = strip.pixel(i * Artwork::FontKindWidth + 14, 1);
            // Checks both ways: images 1, 3 and 5 must have the mark, and 0, 2 and 4 must not.
            QCOMPARE(corner == qRgb(255, 0, 255), i % 2 == 1);
        }
    }

    void clockGlyphs()
    {
        const QImage strip = load(Artwork::ClockStrip, 1);
        QList<QImage> glyphs;
        for (int i = 0; i < 14; ++i) {
            const QImage glyph =
                strip.copy(i * Artwork::ClockGlyphWidth, 0, Artwork::ClockGlyphWidth, 25);
            // Also catches a strip that is too short: copy() fills what lies outside the picture
            // with transparent pixels, and those differ from opaque black.
            QCOMPARE(glyph.pixel(0, 0), qRgb(0, 0, 0));
            // Compares the pixels with every earlier glyph, so a glyph drawn twice fails at its
            // second place.
            QVERIFY2(!glyphs.contains(glyph), qPrintable(QString::number(i)));
            glyphs << glyph;
        }
    }

    void returnMark()
    {
        for (int scale : {1, 2}) {
            const QImage mark = load(Artwork::ReturnMark, scale);
            const int half = mark.width() / 2;
            // The strip is two equal cells side by side, 9 pixels wide each at 1x.
            QCOMPARE(mark.copy(0, 0, half, mark.height()), mark.copy(half, 0, half, mark.height()));
            int black = 0;
            for (int y = 0; y < mark.height(); ++y)
                for (int x = 0; x < mark.width(); ++x) {
                    const QRgb c = mark.pixel(x, y);
                    // Exact colours only: a smoothed edge would bring in a shade between cyan and
                    // black and fail here.
                    QVERIFY(c == qRgb(0, 255, 255) || c == qRgb(0, 0, 0));
                    black += c == qRgb(0, 0, 0);
                }
            QVERIFY(black > 10 * scale * scale);
        }
    }

    // Only at 1x: the sign-in dialog shows it unscaled on every screen.
    void signInBackground()
    {
        const QImage picture = Artwork::Load(Artwork::SignIn);
        QCOMPARE(picture.size(), QSize(390, 312));
        QVERIFY(!picture.hasAlphaChannel());
        QVERIFY(!QFile::exists(Artwork::Path(Artwork::SignIn, 2)));
        // Asking for 2.0 must fall back to the only file there is and keep its pixel size.
        QCOMPARE(Artwork::Load(Artwork::SignIn, 2.0).size(), QSize(390, 312));
        // A pale morning sky over a green field.
        const QColor sky = picture.pixelColor(20, 20), field = picture.pixelColor(20, 230);
        QVERIFY(sky.lightness() > 230);
        QVERIFY(field.green() > field.red() && field.green() > field.blue());
        QVERIFY(field.lightness() < sky.lightness());
    }

    void backgroundIsBlue()
    {
        const QImage picture = load(Artwork::Background, 1);
        // Sums do for averages here, since all three channels have the same number of pixels.
        qint64 r = 0, g = 0, b = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb c = picture.pixel(x, y);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
        // Strict on both sides, so a grey picture, whose three sums are equal, fails.
        QVERIFY(b > g && g > r);
    }
};

// No window system is needed: QImage reads and compares the pictures without a GUI application.
QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
