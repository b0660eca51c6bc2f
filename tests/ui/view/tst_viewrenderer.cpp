#include "common/fonts.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "settings/viewsettings.h"
#include "support/fakehost.h"
#include "support/inkdifference.h"
#include "typing/pagelayout.h"
#include "typing/preedit.h"
#include "typing/typingrun.h"
#include "view/viewrenderer.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize Client(700, 450);

// Colours far apart, so that a pixel tells which part painted it.
const QColor Back(0, 0, 96);
const QColor Text(255, 255, 255);
const QColor WrongText(255, 255, 0);
const QColor WrongBack(255, 0, 0);
const QColor LineBack(0, 160, 0);
const QColor Frame(255, 0, 255);
const QColor FocusBack(255, 128, 0);
// How far the most covered pixel of a smoothed glyph may lie from its colour.
constexpr int Ink = 16;

ViewSettings plainSettings()
{
    ViewSettings s;
    s.look.backColor = BgrFromColor(Back);
    s.look.textColor = BgrFromColor(Text);
    s.look.wrongTextColor = BgrFromColor(WrongText);
    s.look.wrongBackColor = BgrFromColor(WrongBack);
    s.look.currentLineBack = BgrFromColor(LineBack);
    s.look.viewFrameColor = BgrFromColor(Frame);
    s.look.focusCharBack = BgrFromColor(FocusBack);
    s.look.showCurrentLineBack = false;
    s.look.focusCharTip = ViewSettings::FocusNone;
    s.look.backgroundType = ViewSettings::PlainColor;
    s.look.rightCharGray = false;
    s.look.chiFontName = u"宋体"_s;
    s.look.engFontName = u"宋体"_s;
    return s;
}

// A renderer and a run laid out with the renderer's fonts, as the view has them.
struct Scene
{
    FakeHost host; // runs duringTestOver with the caret at the text end
    ViewRenderer renderer;
    TypingRun run{&host};

    Scene(const ViewSettings& s, int mode, const QString& text, int category = CatEngText)
    {
        renderer.Apply(s.look);
        LayoutOptions options;
        options.charExtra = s.look.charExtra;
        options.rowExtra = s.look.rowExtra;
        options.lineCount = s.window.lineCount;
        run.Layout().SetOptions(options);
        run.Layout().SetMetrics(&renderer.Metrics());
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        run.ApplyViewMode(mode, Client, -1);
        renderer.PrepareBackground(Client, run.Layout());
        if (!text.isEmpty()) run.LoadText(text);
        (void)run.GoToPage(0, 0, true);
    }

    void type(const QString& keys) { host.Type(run, keys); }

    QImage Render() const
    {
        QImage image(Client, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        renderer.Paint(p, QRect(QPoint(0, 0), Client), run, true);
        p.end();
        return image;
    }

    int Width(qsizetype i) const
    {
        const char16_t c = run.Cells()[i].target;
        return const_cast<PageLayout&>(run.Layout()).CharWidth(c) +
               run.Layout().Options().charExtra;
    }
    // The rectangle of cell i in its target row, moved down by offset.
    QRect CellRect(qsizetype i, int offset = 0) const
    {
        const CHARDATA& c = run.Cells()[i];
        return QRect(c.x, c.y + offset, Width(i), run.Layout().LineHeight());
    }
};

int countColour(const QImage& image, const QRect& r, const QColor& colour)
{
    const QRgb want = colour.rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) == want) ++n;
    return n;
}

// The pixel that differs most from the ground: the colour a glyph was drawn
// in (its edges are smoothed, its strokes nearly solid). The ground itself
// when nothing was drawn.
QRgb inkIn(const QImage& image, const QRect& r, const QColor& ground)
{
    QRgb ink = ground.rgb();
    int most = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb px = image.pixel(x, y);
            const int d = qAbs(qRed(px) - ground.red()) + qAbs(qGreen(px) - ground.green()) +
                          qAbs(qBlue(px) - ground.blue());
            if (d > most) {
                most = d;
                ink = px;
            }
        }
    }
    return ink;
}

bool near(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// alpha parts of top over (255 - alpha) parts of bottom.
QRgb blend(const QColor& top, const QColor& bottom, int alpha)
{
    const auto ch = [&](int t, int b) { return (t * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(ch(top.red(), bottom.red()), ch(top.green(), bottom.green()),
                ch(top.blue(), bottom.blue()));
}

} // namespace

class TestViewRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegisterFontSubstitutions(); }

    // The default faces of an English lesson keep look-alike letters apart.
    void englishFontTellsLookAlikesApart()
    {
        ViewRenderer renderer;
        renderer.Apply(ViewSettings().look);
        const QFont& font = renderer.Fonts().EnglishFont();
        for (const QString& pair : {u"l1"_s, u"lI"_s, u"0O"_s}) {
            const double difference = InkDifference(font, pair[0], pair[1]);
            // A zero of one width with the O differs by its dot.
            const double least = pair == u"0O"_s ? 0.05 : 0.4;
            QVERIFY2(difference >= least, qPrintable(u"%1: %2"_s.arg(pair).arg(difference)));
        }
    }

    void greyMixesBackgroundAndText()
    {
        QCOMPARE(ViewRenderer::GreyOf(QColor(255, 0, 100), QColor(0, 255, 100)),
                 QColor(155, 100, 100));
        QCOMPARE(ViewRenderer::GreyOf(Back, Text), QColor(100, 100, 158));
    }

    void everyModeDrawsTargetAndTypedRows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("rightGray");
        for (int mode = 0; mode <= 3; ++mode) {
            QTest::addRow("mode %d", mode) << mode << false;
            QTest::addRow("mode %d, right characters grey", mode) << mode << true;
        }
    }
    void everyModeDrawsTargetAndTypedRows()
    {
        QFETCH(int, mode);
        QFETCH(bool, rightGray);
        ViewSettings s = plainSettings();
        s.look.rightCharGray = rightGray;
        Scene scene(s, mode, u"HHIH HIHI HIHI\r\nIHIH IHIH"_s);
        QVERIFY(scene.run.HasLesson());
        scene.type(u"H"_s); // right
        scene.type(u"I"_s); // wrong for H (a wider one would be refused)
        QCOMPARE(scene.run.Caret(), 2);
        const QImage image = scene.Render();
        const int o = scene.run.Layout().TypedRowOffset();
        const QColor grey = scene.renderer.Grey();
        const QColor rightColour = rightGray ? grey : Text;

        // The frame around the box the layout gave.
        const ViewRect frame = scene.run.Layout().Frame();
        QCOMPARE(QColor(image.pixel(frame.left, (frame.top + frame.bottom) / 2)), Frame);
        QCOMPARE(QColor(image.pixel(frame.right - 1, (frame.top + frame.bottom) / 2)), Frame);
        if (mode == 2) {
            const ViewRect lower = scene.run.Layout().LowerFrame();
            QCOMPARE(QColor(image.pixel((lower.left + lower.right) / 2, lower.bottom - 1)), Frame);
        }

        // The wrong box at the typed row with the typed character on it.
        const QRect box = scene.CellRect(1, o);
        QCOMPARE(QColor(image.pixel(box.topLeft())), WrongBack);
        QCOMPARE(QColor(image.pixel(box.bottomRight())), WrongBack);
        QVERIFY(near(inkIn(image, box, WrongBack), WrongText.rgb(), Ink));

        // An untyped target in text colour, nothing under it.
        QVERIFY(near(inkIn(image, scene.CellRect(2), Back), Text.rgb(), Ink));
        if (mode != 3) {
            QCOMPARE(inkIn(image, scene.CellRect(2, o), Back), Back.rgb());
            // The right character typed under its target, both grey or both not.
            QVERIFY(near(inkIn(image, scene.CellRect(0, o), Back), rightColour.rgb(), Ink));
            QVERIFY(near(inkIn(image, scene.CellRect(0), Back), rightColour.rgb(), Ink));
        } else {
            // Typed cells are done: the right one is its grey target, nothing over it.
            QVERIFY(near(inkIn(image, scene.CellRect(0), Back), grey.rgb(), Ink));
        }
    }

    // A hand-edited settings file may hold any spacing: the widest still
    // gives each wrong character its box.
    void wrongBoxWithTheWidestSpacing()
    {
        ViewSettings s = plainSettings();
        s.look.charExtra = INT_MAX;
        s.window.lineCount = 0; // each character on a row of its own, all on the page
        Scene scene(s, PageLayout::Overlay, u"HIHI"_s);
        QVERIFY(scene.run.HasLesson());
        scene.type(u"I"_s); // wrong for H
        const QImage image = scene.Render();
        const CHARDATA& cell = scene.run.Cells()[0];
        const QPoint corner(cell.x, cell.y + scene.run.Layout().TypedRowOffset());
        QCOMPARE(QColor(image.pixel(corner)), WrongBack);
        QCOMPARE(QColor(image.pixel(Client.width() - 2, corner.y())), WrongBack);
    }

    // A key repaints only the region KeyRegion names; painting that region
    // over the picture before the key must give the picture after it, in
    // every mode and marking, for right, wrong and undone keys across rows.
    void keyRegionCoversWhatAKeyChanges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("decorated"); // current-line row, right grey
        for (int mode = 0; mode <= 3; ++mode) {
            QTest::addRow("mode %d plain", mode) << mode << int(ViewSettings::FocusNone) << false;
            QTest::addRow("mode %d inverted", mode)
                << mode << int(ViewSettings::FocusInvert) << true;
            QTest::addRow("mode %d underline", mode)
                << mode << int(ViewSettings::FocusUnderline) << true;
            QTest::addRow("mode %d block", mode) << mode << int(ViewSettings::FocusBlock) << false;
        }
    }
    void keyRegionCoversWhatAKeyChanges()
    {
        QFETCH(int, mode);
        QFETCH(int, tip);
        QFETCH(bool, decorated);
        CCodeDict dict;
        QVERIFY2(dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")),
                 "the dictionaries must be built into the program folder");
        ViewSettings s = plainSettings();
        s.look.focusCharTip = tip;
        s.look.showCurrentLineBack = decorated;
        s.look.rightCharGray = decorated;
        // Enough words to wrap: the keys cross from one row into the next.
        const QString text = QString(60, u'的') + u"中国人民"_s + QString(60, u'的');
        Scene scene(s, mode, text, 8);
        scene.run.SetDictionary(&dict);
        (void)scene.run.GoToPage(0, 0, true);
        const qsizetype firstRowEnd = [&] {
            qsizetype i = 0;
            while (i < scene.run.PageEnd() && scene.run.Cells()[i].y == scene.run.Cells()[0].y)
                ++i;
            return i;
        }();
        // Mode 0 shows one row a page: its keys stay on that row.
        const qsizetype lead = mode == 0 ? firstRowEnd - 10 : firstRowEnd - 2;
        QVERIFY(lead > 0 && lead + 8 < scene.run.PageEnd());
        const QRect client(QPoint(0, 0), Client);
        int sameRowKeys = 0;
        // Right keys up to the row's end, wrong ones past it, one undone.
        const QString keys = QString(lead, u'的') + u"的的中中国"_s + QChar(8) + u"人民"_s;
        for (const QChar key : keys) {
            QImage painted = scene.Render();
            const ViewRenderer::KeySpot before = ViewRenderer::SpotOf(scene.run);
            const qsizetype row = scene.run.Cells()[scene.run.Caret()].y;
            if (key == QChar(8))
                scene.host.Play(scene.run, scene.run.TypeBackspace());
            else
                scene.type(QString(key));
            QCOMPARE(scene.run.PageStart(), before.pageStart);
            const QRegion region = scene.renderer.KeyRegion(scene.run, before, client);
            {
                QPainter p(&painted);
                p.setClipRegion(region);
                scene.renderer.Paint(p, client, scene.run, true, nullptr, &region);
            }
            QVERIFY2(painted == scene.Render(),
                     qPrintable(u"after the key at %1"_s.arg(before.caret)));
            if (scene.run.Caret() < scene.run.PageEnd() &&
                scene.run.Cells()[scene.run.Caret()].y == row) {
                // Staying on its row, a key repaints a small part of the view.
                int area = 0;
                for (const QRect& r : region)
                    area += r.width() * r.height();
                QVERIFY(area < Client.width() * Client.height() / 3);
                ++sameRowKeys;
            }
        }
        QVERIFY(sameRowKeys > 0);
    }

    void doneCellsAreGreyWithoutTypedText()
    {
        // A caret restored in the middle of the page: the cells before it
        // count as done, though nothing was typed into them.
        Scene scene(plainSettings(), 1, u"HIHIHI HIHIHI\r\nIHIHIH"_s);
        (void)scene.run.GoToPage(0, 4, true);
        QCOMPARE(scene.run.RunStart(), 4);
        const QImage image = scene.Render();
        const int o = scene.run.Layout().TypedRowOffset();
        const QColor grey = scene.renderer.Grey();
        for (qsizetype i = 0; i < 4; ++i) {
            QVERIFY(near(inkIn(image, scene.CellRect(i), Back), grey.rgb(), Ink));
            QCOMPARE(inkIn(image, scene.CellRect(i, o), Back), Back.rgb());
        }
        QVERIFY(near(inkIn(image, scene.CellRect(4), Back), Text.rgb(), Ink));
    }

    void currentLineRow()
    {
        ViewSettings s = plainSettings();
        s.look.showCurrentLineBack = true;
        Scene scene(s, 1, u"HI HI\r\nIH"_s);
        const ViewRect t = scene.run.Layout().TextRect();
        const int o = scene.run.Layout().TypedRowOffset();
        const int lh = scene.run.Layout().LineHeight();
        const QRgb row = blend(Back, LineBack, 127);
        QImage image = scene.Render();
        const int y = scene.run.Cells()[0].y + o;
        QVERIFY(near(image.pixel(t.left, y), row));
        QVERIFY(near(image.pixel(t.right - 1, y + lh - 1), row));
        QCOMPARE(QColor(image.pixel(t.left, y - 1)), Back);
        QCOMPARE(QColor(image.pixel(t.right, y)), Back);

        // The lesson typed to its end: no row.
        qsizetype caretAtEnd = -1;
        scene.host.duringTestOver = [&] {
            caretAtEnd = scene.run.Caret();
            image = scene.Render();
        };
        scene.type(u"HI HI\rIH"_s);
        QCOMPARE(caretAtEnd, scene.run.TextLength());
        for (qsizetype i = 0; i < scene.run.TextLength(); ++i) {
            const QRect r = scene.CellRect(i, o);
            QCOMPARE(countColour(image, QRect(t.left, r.top(), t.Width(), lh), LineBack), 0);
            QVERIFY(!near(image.pixel(t.right - 1, r.top()), row, 0));
        }
    }

    void focusSpanPerRow_data()
    {
        QTest::addColumn<int>("tip");
        QTest::newRow("inverted") << int(ViewSettings::FocusInvert);
        QTest::newRow("dotted underline") << int(ViewSettings::FocusUnderline);
        QTest::newRow("translucent block") << int(ViewSettings::FocusBlock);
    }
    void focusSpanPerRow()
    {
        QFETCH(int, tip);
        CCodeDict dict;
        QVERIFY2(dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")),
                 "the dictionaries must be built into the program folder");

        // Find how many characters fill a line, then put a word across the break.
        ViewSettings s = plainSettings();
        int perLine = 0;
        {
            Scene probe(s, 1, QString(200, u'的'));
            while (probe.run.Cells()[perLine].y == probe.run.Cells()[0].y)
                ++perLine;
        }
        QVERIFY(perLine > 2);
        const QString text = QString(perLine - 1, u'的') + u"中国人民"_s + QString(20, u'的');

        s.look.focusCharTip = ViewSettings::FocusNone;
        Scene plain(s, 1, text, 8);
        s.look.focusCharTip = tip;
        Scene marked(s, 1, text, 8);
        for (Scene* scene : {&plain, &marked}) {
            scene->run.SetDictionary(&dict);
            (void)scene->run.GoToPage(0, perLine - 1, true);
        }
        const qsizetype from = marked.run.FocusStart();
        const qsizetype to = marked.run.FocusEnd();
        QCOMPARE(from, perLine - 1);
        QVERIFY2(to - from >= 2, "中国 is a word of the dictionary");
        const CHARDATA* cells = marked.run.Cells();
        QVERIFY(cells[from].y != cells[from + 1].y);

        // The two spans: the first row's last cell, the next row's start.
        const int lh = marked.run.Layout().LineHeight();
        QRect first = marked.CellRect(from);
        QRect second = marked.CellRect(from + 1);
        for (qsizetype i = from + 2; i < to; ++i)
            second.setRight(marked.CellRect(i).right());
        if (tip == ViewSettings::FocusUnderline) {
            first = QRect(first.left(), first.top() + lh + 1, first.width() + 1, 2);
            second = QRect(second.left(), second.top() + lh + 1, second.width() + 1, 2);
        }

        const QImage before = plain.Render();
        const QImage after = marked.Render();
        for (int y = 0; y < Client.height(); ++y) {
            for (int x = 0; x < Client.width(); ++x) {
                const QRgb was = before.pixel(x, y);
                const QRgb now = after.pixel(x, y);
                const QPoint at(x, y);
                const bool inside = first.contains(at) || second.contains(at);
                if (!inside) {
                    QVERIFY2(was == now,
                             qPrintable(u"changed outside the spans at %1,%2"_s.arg(x).arg(y)));
                    continue;
                }
                switch (tip) {
                case ViewSettings::FocusInvert:
                    QCOMPARE(now, qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was)));
                    break;
                case ViewSettings::FocusUnderline: {
                    const int start = first.contains(at) ? first.left() : second.left();
                    QCOMPARE(now, (x - start) % 3 == 0 ? Text.rgb() : was);
                    break;
                }
                default:
                    QVERIFY(near(now, blend(FocusBack, QColor(was), 127)));
                }
            }
        }
    }

    void returnMarkInCyanText()
    {
        ViewSettings s = plainSettings();
        const QColor cyan(0, 255, 255);
        s.look.textColor = BgrFromColor(cyan);
        Scene scene(s, 1, u"HI\r\nIH\r\n"_s);
        const QRgb key = scene.renderer.ReturnMarkKey();
        QVERIFY(key != cyan.rgb());
        QVERIFY(key != qRgb(0, 0, 0));
        QVERIFY(key != scene.renderer.Grey().rgb());

        (void)scene.run.GoToPage(0, 3, true); // the first CR done (grey), the second not
        const QImage image = scene.Render();
        const QImage& mark = scene.renderer.ReturnMark();
        QCOMPARE(mark.size(), QSize(18, 9));
        const int lh = scene.run.Layout().LineHeight();
        int drawn = 0;
        for (qsizetype cr : {2, 5}) {
            QCOMPARE(scene.run.Cells()[cr].target, u'\r');
            const bool greyHalf = cr == 2;
            const QColor colour = greyHalf ? scene.renderer.Grey() : cyan;
            const int x0 = scene.run.Cells()[cr].x;
            const int y0 = scene.run.Cells()[cr].y + (lh - 9) / 2;
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 9; ++x) {
                    const bool ink = qAlpha(mark.pixel(x + (greyHalf ? 9 : 0), y)) != 0;
                    QCOMPARE(QColor(image.pixel(x0 + x, y0 + y)), ink ? colour : Back);
                    drawn += ink;
                }
            }
        }
        QVERIFY(drawn > 10);
        QCOMPARE(countColour(image, image.rect(), QColor::fromRgb(key)), 0);

        // Ordinary colours keep cyan as the key; the left half is the text
        // colour, the right half grey.
        scene.renderer.Apply(plainSettings().look);
        QCOMPARE(scene.renderer.ReturnMarkKey(), cyan.rgb());
        const QImage& plainMark = scene.renderer.ReturnMark();
        int ink[2] = {0, 0};
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 18; ++x) {
                const QRgb px = plainMark.pixel(x, y);
                if (qAlpha(px) == 0) continue;
                QCOMPARE(px, x < 9 ? Text.rgb() : scene.renderer.Grey().rgb());
                ++ink[x / 9];
            }
        }
        QVERIFY(ink[0] > 5);
        QCOMPARE(ink[1], ink[0]);
    }

    void pictureBackground_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("alpha"); // of the colour layer
        QTest::newRow("opacity 100: the picture") << 100 << 0;
        QTest::newRow("opacity 50") << 50 << 128;
        QTest::newRow("opacity 0: only the colour") << 0 << 255;
    }
    void pictureBackground()
    {
        QFETCH(int, opacity);
        QFETCH(int, alpha);
        QTemporaryDir dir;
        QImage picture(3, 2, QImage::Format_RGB32);
        const QRgb colours[6] = {qRgb(200, 10, 10),  qRgb(10, 200, 10),  qRgb(10, 10, 200),
                                 qRgb(200, 200, 10), qRgb(10, 200, 200), qRgb(250, 250, 250)};
        for (int i = 0; i < 6; ++i)
            picture.setPixel(i % 3, i / 3, colours[i]);
        const QString path = dir.filePath(u"back.png"_s);
        QVERIFY(picture.save(path));

        ViewSettings s = plainSettings();
        s.look.backgroundType = ViewSettings::Picture;
        s.look.pictureFilePath = path;
        s.look.opacity = opacity;
        const QSize size(40, 30);

        // Tiled from the top left.
        s.look.bitMode = ViewSettings::Tile;
        ViewRenderer renderer;
        renderer.Apply(s.look);
        QVERIFY(renderer.PaintBackground(size));
        for (const QPoint at : {QPoint(0, 0), QPoint(4, 1), QPoint(39, 29), QPoint(20, 13)}) {
            const QRgb pic = picture.pixel(at.x() % 3, at.y() % 2);
            QVERIFY2(near(renderer.Background().pixel(at), blend(Back, QColor(pic), alpha)),
                     qPrintable(u"at %1,%2"_s.arg(at.x()).arg(at.y())));
        }

        // Centred once on the colour.
        s.look.bitMode = ViewSettings::Centre;
        renderer.Apply(s.look);
        QVERIFY(renderer.PaintBackground(size));
        QCOMPARE(renderer.Background().pixel(0, 0), Back.rgb());
        QVERIFY(near(renderer.Background().pixel(18, 14),
                     blend(Back, QColor(picture.pixel(0, 0)), alpha)));
        QVERIFY(near(renderer.Background().pixel(20, 15),
                     blend(Back, QColor(picture.pixel(2, 1)), alpha)));
        QCOMPARE(renderer.Background().pixel(21, 15), Back.rgb());

        // Stretched over everything: a one-colour picture stays one colour.
        QImage solid(5, 5, QImage::Format_RGB32);
        solid.fill(qRgb(200, 10, 10));
        QVERIFY(solid.save(path));
        s.look.bitMode = ViewSettings::Stretch;
        renderer.Apply(s.look);
        QVERIFY(renderer.PaintBackground(size));
        for (const QPoint at : {QPoint(0, 0), QPoint(39, 29), QPoint(20, 15)})
            QVERIFY(near(renderer.Background().pixel(at), blend(Back, QColor(200, 10, 10), alpha)));
    }

    void pictureThatFailsToLoad()
    {
        ViewSettings s = plainSettings();
        s.look.backgroundType = ViewSettings::Picture;
        s.look.pictureFilePath = u"/nonexistent/back.bmp"_s;
        ViewRenderer renderer;
        renderer.Apply(s.look);
        // Falls back to the colour.
        QVERIFY(renderer.PaintBackground(QSize(10, 10)));
        QCOMPARE(renderer.Background().pixel(5, 5), Back.rgb());
        // A picture that must load fails and leaves the surface alone.
        renderer.Background().fill(Qt::green);
        QVERIFY(!renderer.PaintBackground(QSize(10, 10), s.look.pictureFilePath, 1, true));
        QCOMPARE(QColor(renderer.Background().pixel(5, 5)), QColor(Qt::green));
    }

    void paintingMeasuresNothingTwice()
    {
        ViewSettings s = plainSettings();
        s.look.focusCharTip = ViewSettings::FocusBlock;
        Scene scene(s, 1, u"中文 and English 混合的课文\r\n第二行"_s, 8);
        scene.type(u"中x"_s);
        scene.Render();
        const int measured = scene.renderer.Fonts().Measured();
        QVERIFY(measured > 0);
        scene.type(u" "_s);
        scene.Render();
        scene.Render();
        QCOMPARE(scene.renderer.Fonts().Measured(), measured);
    }

    void fontsFromTheSettings()
    {
        ViewSettings s = plainSettings();
        ViewRenderer renderer; // made with the default settings
        QCOMPARE(renderer.ChangedFonts(), int(PageLayout::BothFonts));
        QCOMPARE(renderer.Fonts().ChineseFont().pixelSize(), RenderFonts::PixelHeight(14));
        QVERIFY(!renderer.Fonts().ChineseFont().bold());
        const int height = renderer.Metrics().ChineseHeight();

        renderer.Apply(s.look);
        QCOMPARE(renderer.ChangedFonts(), 0);
        s.look.engFontName = u"FixedSys"_s;
        renderer.Apply(s.look);
        QCOMPARE(renderer.ChangedFonts(), int(PageLayout::EnglishFont));
        s.look.fontHeight = 28;
        s.look.fontBold = true;
        renderer.Apply(s.look);
        QCOMPARE(renderer.ChangedFonts(), int(PageLayout::BothFonts));
        QVERIFY(renderer.Fonts().EnglishFont().bold());
        QVERIFY(renderer.Metrics().ChineseHeight() > height);
        QVERIFY(renderer.Metrics().ChineseWidth(u'中') > 0);
    }

    void caretRect()
    {
        ViewSettings s = plainSettings();
        s.look.focusCharTip = ViewSettings::FocusBlock;
        Scene pairs(s, 1, u"HI HI\r\nIH"_s);
        pairs.type(u"H"_s);
        const CHARDATA& c = pairs.run.Cells()[1];
        QCOMPARE(pairs.renderer.CaretRect(pairs.run),
                 QRect(c.x, c.y + pairs.run.Layout().TypedRowOffset(), 2,
                       pairs.run.Layout().LineHeight()));

        // In mode 3 the focus marking stands for the caret, unless there is none.
        Scene overlay(s, 3, u"HI HI"_s);
        QVERIFY(overlay.renderer.CaretRect(overlay.run).isEmpty());
        s.look.focusCharTip = ViewSettings::FocusNone;
        overlay.renderer.Apply(s.look);
        QCOMPARE(overlay.renderer.CaretRect(overlay.run).topLeft(),
                 QPoint(overlay.run.Cells()[0].x, overlay.run.Cells()[0].y));

        // At the text end the caret follows the last character.
        QRect atEnd;
        overlay.host.duringTestOver = [&] { atEnd = overlay.renderer.CaretRect(overlay.run); };
        overlay.type(u"HI HI"_s);
        const CHARDATA& last = overlay.run.Cells()[4];
        QCOMPARE(atEnd.topLeft(), QPoint(last.x + overlay.Width(4), last.y));

        TypingRun empty;
        QVERIFY(overlay.renderer.CaretRect(empty).isEmpty());
    }

    // Typed over in the overlay mode, a composition leaves the caret's row
    // as it was: what is still to type stays readable. It stands on the row
    // below, where the input method's candidates point too.
    void overlayCompositionLeavesTheRowToType()
    {
        Scene scene(plainSettings(), PageLayout::Overlay, u"HIHIHIHI\r\nIHIHIHIH\r\nHI"_s);
        const QImage before = scene.Render();
        Preedit preedit;
        preedit.Set(u"zhong"_s, {});
        QImage composing(Client, QImage::Format_RGB32);
        composing.fill(Qt::black);
        QPainter p(&composing);
        scene.renderer.Paint(p, QRect(QPoint(0, 0), Client), scene.run, true, &preedit);
        p.end();
        const QRect row = scene.CellRect(0).united(scene.CellRect(7));
        QCOMPARE(composing.copy(row), before.copy(row));
        const int step = scene.run.Layout().LineHeight() + scene.run.Layout().Options().rowExtra;
        const QRect below = row.translated(0, step);
        QVERIFY(composing.copy(below) != before.copy(below));
        QCOMPARE(scene.renderer.InputCursorRect(scene.run, preedit).top(), row.top() + step);
    }
};

QTEST_MAIN(TestViewRenderer)
#include "tst_viewrenderer.moc"
