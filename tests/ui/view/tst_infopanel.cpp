/*
 * Paints the info panel into an off-screen image and checks it pixel by pixel against fixed
 * positions and exact colours. Panel bundles a run, its fake host and the painter; tests type keys
 * or play clock ticks through the host, paint, and then count colours or match clock glyphs. The
 * clock is read back by comparing cells of the image with the artwork strip, so the strip has to
 * load first. The positions hold for a panel of PanelSize.
 */
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "res/artwork.h"
#include "support/fakehost.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"
#include "view/infopanelpainter.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The panel as the main window makes it: 200 x 361 leaves gaps of 9 pixels,
// so the progress row is (5, 33)-(195, 63) and the clock box starts at 306.
constexpr QSize PanelSize(200, 361);
// qRgb gives full alpha, as pixel() does for an RGB32 image, so the colours can be compared
// directly.
const QRgb Blue = qRgb(74, 107, 198);
const QRgb RowFace = qRgb(231, 247, 231);
// Inside the bar's 1-pixel outline (50, 43)-(153, 53), inset by 2.
constexpr int BarLeft = 52, BarWidth = 99, BarMiddle = 48;
// Row i starts at 33 + 39 * i, a row of 30 pixels and a gap of 9; the clock box takes the place of
// i = 7: 33 + 273 = 306.
constexpr int ClockTop = 306;

// The run is given the address of the host and its layout that of the metrics, so both are
// declared before it and outlive it.
struct Panel
{
    FixedCharMetrics metrics{8, 16, 16};
    FakeHost host;
    TypingRun run{&host};
    InfoPanelPainter painter;

    // An empty text leaves the run without a lesson, which noLessonNoBar needs. The view mode is
    // applied before loading, so the text is laid out for it.
    explicit Panel(const QString& text, int category = CatEngText)
    {
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        run.ApplyViewMode(PageLayout::SingleLine, QSize(600, 400), -1, 9);
        if (!text.isEmpty() && run.LoadText(text)) (void)run.PlaceAfterLoad(false, 0, 0);
    }
    QImage paint(const QString& coaching = {})
    {
        QImage image(PanelSize, QImage::Format_RGB32);
        // Magenta is not a panel colour: a pixel the painter misses keeps it, and paintsEveryPixel
        // counts those.
        image.fill(Qt::magenta);
        QPainter p(&image);
        painter.Paint(p, image.rect(), run, coaching);
        return image;
    }
    void type(const QString& keys) { host.Type(run, keys); }
};

// Converted to the panel image's format, since images are compared in format as well as in pixels.
QImage clockGlyph(int index)
{
    return Artwork::Load(Artwork::ClockStrip)
        .copy(index * Artwork::ClockGlyphWidth, 0, Artwork::ClockGlyphWidth, 25)
        .convertToFormat(QImage::Format_RGB32);
}

// The glyphs the clock shows from x on, 16 pixels apart.
QList<int> clockAt(const QImage& panel, int x, int count)
{
    // Glyphs 0 to 9 are the digits and 10 the colon; the tests expect 11 while running, 12 while
    // paused and 13 when stopped. A cell that matches none gives -1, so a glyph drawn a pixel off
    // fails the comparison.
    QList<int> shown;
    for (int i = 0; i < count; ++i) {
        const QImage cell = panel.copy(x + 16 * i, ClockTop + 7, Artwork::ClockGlyphWidth, 25);
        int found = -1;
        for (int g = 0; g < 14 && found < 0; ++g)
            if (cell == clockGlyph(g)) found = g;
        shown.append(found);
    }
    return shown;
}

// QRect's bottom() and right() are the last row and column inside it, hence <=. Only exact matches
// count, so the smoothed edges of text are left out; tests on text therefore ask for more than 10
// pixels and not for a fixed number.
int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

class TestInfoPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without the strip clockAt would find -1 everywhere and the clock tests would fail for a
    // misleading reason.
    void initTestCase() { QVERIFY(!Artwork::Load(Artwork::ClockStrip).isNull()); }

    void paintsEveryPixel()
    {
        Panel panel(u"abcdefghij"_s);
        const QImage image = panel.paint();
        QCOMPARE(countPixels(image, image.rect(), qRgb(255, 0, 255)), 0);
        QCOMPARE(image.pixel(0, 0), qRgb(165, 206, 173));
        QCOMPARE(image.pixel(1, 1), Blue);
        // "信息" in white on the title bar, from 8 pixels in.
        QVERIFY(countPixels(image, QRect(9, 2, 30, 21), qRgb(255, 255, 255)) > 10);
        QCOMPARE(countPixels(image, QRect(1, 2, 8, 21), qRgb(255, 255, 255)), 0);
        // The row boxes between the gaps, the clock box black.
        QCOMPARE(image.pixel(100, 33), RowFace);
        QCOMPARE(image.pixel(100, 32), qRgb(165, 206, 173));
        QCOMPARE(image.pixel(100, 33 + 39), RowFace);
        QCOMPARE(image.pixel(6, ClockTop), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(6, ClockTop + 39), qRgb(0, 0, 0));
        // The clock box is 40 pixels tall, 306 to 345, so 346 is the panel's background again.
        QCOMPARE(image.pixel(6, ClockTop + 40), qRgb(165, 206, 173));
    }

    // The short-code advice, pale yellow at the right of the title bar;
    // the rest of the panel as without it.
    void coachingInTheTitleBar()
    {
        Panel panel(u"国"_s, CatChiTest);
        const QImage plain = panel.paint();
        const QImage coached = panel.paint(u"国 简码 l"_s);
        const QRgb yellow = qRgb(255, 240, 150);
        const QRect right(100, 2, 92, 21);
        QCOMPARE(countPixels(plain, right, yellow), 0);
        QVERIFY(countPixels(coached, right, yellow) > 10);
        QCOMPARE(countPixels(coached, QRect(1, 2, 60, 21), yellow), 0);
        // The last 8 columns stay free of the advice, as a margin at the right edge.
        QCOMPARE(countPixels(coached, QRect(192, 1, 8, 23), yellow), 0);
        // 25 + 336 = 361, so this compares everything below the title bar down to the last line.
        QCOMPARE(coached.copy(0, 25, 200, 336), plain.copy(0, 25, 200, 336));
    }

    void progressBar_data()
    {
        QTest::addColumn<int>("typed");
        // The filled width is 99 * typed / 10 cut to whole pixels: 5 typed give 49.5 and so 49, 9
        // give 89.1 and so 89.
        QTest::addColumn<int>("fill");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing typed") << 0 << 0 << u"进度:                0%"_s;
        QTest::newRow("three of ten") << 3 << 29 << u"进度:                30%"_s; // 29.7
        QTest::newRow("half") << 5 << 49 << u"进度:                50%"_s;
        QTest::newRow("nine of ten") << 9 << 89 << u"进度:                90%"_s;
    }
    void progressBar()
    {
        QFETCH(int, typed);
        QFETCH(int, fill);
        Panel panel(u"abcdefghij"_s);
        panel.type(u"abcdefghij"_s.left(typed));
        QTEST(InfoPanelPainter::ProgressText(panel.run), "text");
        const QImage image = panel.paint();
        QCOMPARE(image.pixel(BarLeft - 2, BarMiddle), Blue); // the outline
        QCOMPARE(image.pixel(BarLeft - 1, BarMiddle), RowFace);
        QCOMPARE(image.pixel(BarLeft + BarWidth + 1, BarMiddle), Blue);
        // The count together with the two checks after it shows one unbroken bar from the left:
        // with a fill of 29, pixel 80 is the last blue one and 81 is row face again.
        QCOMPARE(countPixels(image, QRect(BarLeft, BarMiddle, BarWidth, 1), Blue), fill);
        // With nothing filled this pixel would be the gap inside the outline, which is not blue.
        if (fill > 0) QCOMPARE(image.pixel(BarLeft + fill - 1, BarMiddle), Blue);
        QCOMPARE(image.pixel(BarLeft + fill, BarMiddle), RowFace);
        // The bar is 6 pixels tall.
        QCOMPARE(image.pixel(BarLeft, 45), image.pixel(BarLeft, 50));
        // Rows 44 and 51 are the gap between the bar and its outline, so the bar covers 45 to 50.
        QCOMPARE(image.pixel(BarLeft, 44), RowFace);
        QCOMPARE(image.pixel(BarLeft, 51), RowFace);
    }

    void noLessonNoBar()
    {
        // Braces, because with round brackets this would declare a function.
        Panel panel{QString()};
        QCOMPARE(InfoPanelPainter::ProgressText(panel.run), u"进度:"_s);
        const QImage image = panel.paint();
        // The area takes in the outline, 50 to 152 across, so not even an empty bar may be drawn.
        QCOMPARE(countPixels(image, QRect(BarLeft - 2, 43, BarWidth + 4, 10), Blue), 0);
        // The extra brackets keep the macro from splitting the list at its commas.
        QCOMPARE(clockAt(image, 52, 6), (QList<int>{13, 0, 0, 10, 0, 0}));
    }

    void statusLinesFollowTheKeys()
    {
        Panel panel(u"abcdefghij"_s);
        const auto row = [](int i) { return QRect(5, 33 + 39 * i, 190, 30); };
        const QImage before = panel.paint();
        // The a is right and the x wrong, so both the count and the accuracy change, while ten
        // characters stay on the same page.
        panel.type(u"ax"_s);
        const QImage after = panel.paint();
        QVERIFY(before.copy(row(1)) != after.copy(row(1))); // 字数
        QVERIFY(before.copy(row(2)) == after.copy(row(2))); // 页数
        QVERIFY(before.copy(row(4)) != after.copy(row(4))); // 正确率
        // Black text in the rows, starting 13 pixels from the panel's edge.
        QVERIFY(countPixels(after, row(1), qRgb(0, 0, 0)) > 10);
        QCOMPARE(countPixels(after, QRect(5, 33 + 39, 8, 30), qRgb(0, 0, 0)), 0);
    }

    // Where the shown code does not give the character first, the code row
    // tells the place to choose it at, as the hover tip does.
    void codeRowTellsThePlace()
    {
        // Declared before the panel, whose run is given its address, so that it outlives the run.
        CCodeDict wubi86;
        QVERIFY(wubi86.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")));
        Panel panel(u"觉中"_s, CatChiTest);
        panel.run.SetDictionary(&wubi86);
        RunOptions options;
        options.codeUpperCase = true;
        panel.run.SetOptions(options);
        // The constructor loaded the text before the dictionary and options were set; loading it
        // again starts the run with both in place.
        QVERIFY(panel.run.LoadText(u"觉中"_s));
        (void)panel.run.PlaceAfterLoad(false, 0, 0);
        // The progress row is row 0 and not among these texts, so text 4 is painted in row 5, the
        // codeRow below.
        QCOMPARE(panel.run.StatusTexts()[4], u"编码: IPMQ 2"_s);
        const QRect codeRow(5, 33 + 39 * 5, 190, 30);
        const QImage second = panel.paint();
        panel.type(u"觉"_s);
        // 中 is the next character and comes first under K, so no place follows the code.
        QCOMPARE(panel.run.StatusTexts()[4], u"编码: K"_s);
        // The row shows the text it is given: a shorter one paints less.
        QVERIFY(countPixels(second, codeRow, qRgb(0, 0, 0)) >
                countPixels(panel.paint(), codeRow, qRgb(0, 0, 0)));
    }

    void clock_data()
    {
        QTest::addColumn<int>("seconds");
        // The glyphs are centred in 200 pixels: six take 96 and start at 52, nine take 144 and
        // start at 28.
        QTest::addColumn<int>("x");
        QTest::addColumn<QList<int>>("glyphs");
        QTest::newRow("59 seconds") << 59 << 52 << QList<int>{11, 0, 0, 10, 5, 9};
        QTest::newRow("ten minutes") << 600 << 52 << QList<int>{11, 1, 0, 10, 0, 0};
        QTest::newRow("an hour shows the hours")
            << 3600 << 28 << QList<int>{11, 0, 1, 10, 0, 0, 10, 0, 0};
        // 12 * 3600 + 34 * 60 + 56 = 45296.
        QTest::newRow("12:34:56") << 45296 << 28 << QList<int>{11, 1, 2, 10, 3, 4, 10, 5, 6};
    }
    void clock()
    {
        QFETCH(int, seconds);
        QFETCH(int, x);
        QFETCH(QList<int>, glyphs);
        Panel panel(u"abcdefghij"_s);
        // The first key starts the run; the check after it makes sure the ticks fall in a run
        // under way.
        panel.type(u"a"_s);
        QVERIFY(panel.run.IsRunning());
        // The seconds are played as ticks, so hours pass without waiting.
        for (int i = 0; i < seconds; ++i)
            panel.host.Play(panel.run, panel.run.OnSecondTick());
        const QImage image = panel.paint();
        QCOMPARE(clockAt(image, x, int(glyphs.size())), glyphs);
        // Nothing drawn left of the centred run.
        QCOMPARE(countPixels(image, QRect(6, ClockTop, x - 6, 40), qRgb(0, 0, 0)), (x - 6) * 40);
    }

    void clockAtDoubleDensity()
    {
        Panel panel(u"abcdefghij"_s);
        QImage image(PanelSize * 2, QImage::Format_RGB32);
        // Set before the painter starts, so it works in 200 x 361 logical pixels on an image of
        // 400 x 722.
        image.setDevicePixelRatio(2);
        QPainter p(&image);
        panel.painter.Paint(p, QRect(QPoint(0, 0), PanelSize), panel.run);
        p.end();
        // The stop sign from the 2x strip, pixel for pixel.
        const QImage strip = Artwork::Load(Artwork::ClockStrip, 2);
        // The offsets below count in device pixels, so a strip at single size would be cut in the
        // wrong place.
        QCOMPARE(strip.devicePixelRatio(), 2.0);
        const int w = Artwork::ClockGlyphWidth * 2;
        QImage shown = image.copy(52 * 2, (ClockTop + 7) * 2, w, 50);
        QImage expected =
            strip.copy(Artwork::ClockStop * w, 0, w, 50).convertToFormat(QImage::Format_RGB32);
        // Both are put at ratio 1, so the comparison is about pixels alone.
        shown.setDevicePixelRatio(1);
        expected.setDevicePixelRatio(1);
        QCOMPARE(shown, expected);
    }

    void clockSignFollowsTheRun()
    {
        Panel panel(u"abcdefghij"_s);
        panel.type(u"a"_s);
        panel.host.Play(panel.run, panel.run.OnSecondTick());
        QList<int> whilePaused;
        // Called while the pause is being played, the only moment the paused sign can be seen
        // here: once Play returns, the run goes on and shows 11 again. If it were not called, the
        // list would stay empty and the check fail.
        panel.host.duringPause = [&] { whilePaused = clockAt(panel.paint(), 52, 1); };
        panel.host.Play(panel.run, panel.run.PauseRun());
        QCOMPARE(whilePaused, QList<int>{12});
        QCOMPARE(clockAt(panel.paint(), 52, 1), QList<int>{11});
        panel.host.Play(panel.run, panel.run.StopRun(false));
        // Stopping changes the sign but keeps the time: the one tick played still reads 00:01.
        QCOMPARE(clockAt(panel.paint(), 52, 6), (QList<int>{13, 0, 0, 10, 0, 1}));
    }
};

QTEST_MAIN(TestInfoPanel)
#include "tst_infopanel.moc"
