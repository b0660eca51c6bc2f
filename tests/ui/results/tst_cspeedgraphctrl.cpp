/*
 * Checks the speed graph by feeding it samples, moving a simulated mouse over it and comparing
 * both its reported state and its painted pixels. The make helper builds each shown control with a
 * plot of known width, so that mouse offsets and curve points can be worked out by hand. Hovering
 * picks the nearest sample, which sets the hover point, the hover text and a cross on the picture.
 * Grabbed images from before and after show whether painting left anything behind.
 */
#include "results/cspeedgraphctrl.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// With the default step each sample's value equals its index, so a hover test can expect one
// number for both time and speed. Values must stay below 65536 to survive the cast.
QList<quint16> ramp(int count, int step = 1)
{
    QList<quint16> s;
    for (int i = 0; i < count; ++i)
        s.append(quint16(i * step));
    return s;
}

// Counts pure blue pixels only, and stops short of row y0, so a curve lying on the axis counts as
// 0.
int blueAbove(const QImage& img, int y0)
{
    int n = 0;
    for (int y = 0; y < y0; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(0, 0, 255)) ++n;
    return n;
}

} // namespace

class TestSpeedGraph : public QObject
{
    Q_OBJECT

    // A shown control whose plot is plotW pixels wide.
    std::unique_ptr<CSpeedGraphCtrl> make(const QList<quint16>& samples, int plotW = 300)
    {
        auto c = std::make_unique<CSpeedGraphCtrl>();
        int maximum = 0;
        // The maximum is taken from the samples, so the highest one reaches the top of the plot.
        // It stays 0 when all samples are 0.
        for (quint16 s : samples)
            maximum = std::max<int>(maximum, s);
        c->SetSpeedData(samples, maximum, 1);
        c->resize(400, 220);
        // The left edge of the plot is read from a control that already has its data and a first
        // size. The second resize then adds the wanted plot width, the arrow and the right margin
        // to it.
        const int x0 = c->Layout().x0;
        c->resize(x0 + plotW + CSpeedGraphCtrl::Arrow + CSpeedGraphCtrl::MarginRight, 220);
        c->show();
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so failure is reported as null and each caller checks it.
        if (!QTest::qWaitForWindowExposed(c.get())) return nullptr;
        return c;
    }

private Q_SLOTS:
    void timeTexts()
    {
        QCOMPARE(CSpeedGraphCtrl::TimeText(0), u"时间: 00:00:00"_s);
        QCOMPARE(CSpeedGraphCtrl::TimeText(3725), u"时间: 01:02:05"_s);
    }

    void oneSampleHasNoCurveAndNoHover()
    {
        auto c = make({0});
        QVERIFY(c);
        QVERIFY(c->CurvePoints().isEmpty());
        const QImage before = c->grab().toImage();
        QCOMPARE(blueAbove(before, c->Layout().y0), 0);
        QTest::mouseMove(c.get(), QPoint(c->Layout().x0 + 10, c->Layout().y0 - 10));
        QCOMPARE(c->HoverSample(), -1);
        // With a single sample, moving the mouse must not change even one pixel.
        QCOMPARE(c->grab().toImage(), before);
    }

    void twoSamples()
    {
        auto c = make({0, 120});
        QVERIFY(c);
        const auto& g = c->Layout();
        QCOMPARE(c->TimeLabel(), u"时间: 00:00:01"_s);
        // The first sample sits at the origin. The second equals the maximum of 120, so it lies at
        // the right end and the full plot height.
        const QList<QPoint> expected{QPoint(g.x0, g.y0), QPoint(g.x0 + g.plotW, g.y0 - g.plotH)};
        QCOMPARE(c->CurvePoints(), expected);
        QVERIFY(blueAbove(c->grab().toImage(), g.y0) > g.plotW / 2);

        // With a plot of 300 pixels the halfway point is at 150: offset 120 belongs to sample 0,
        // and offset 180 to sample 1.
        QTest::mouseMove(c.get(), QPoint(g.x0 + g.plotW * 4 / 10, g.y0 - 5));
        QCOMPARE(c->HoverSample(), 0);
        QTest::mouseMove(c.get(), QPoint(g.x0 + g.plotW * 6 / 10, g.y0 - 5));
        QCOMPARE(c->HoverSample(), 1);
        QCOMPARE(c->HoverPoint(), QPoint(g.x0 + g.plotW, g.y0 - g.plotH));
        QCOMPARE(c->HoverText(), u"[时间: 00:00:01 速度: 120 字符/分]"_s);
    }

    void hoverSnapsToNearestSample_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("offsets"); // mouse x - x0
        QTest::addColumn<QList<int>>("expected");
        // Three samples stand 150 pixels apart, so the switch from sample 0 to 1 lies at 75,
        // between the offsets 74 and 76.
        QTest::newRow("3") << 3 << QList<int>{0, 74, 76, 150, 300} << QList<int>{0, 0, 1, 1, 2};
        // 12 samples to the pixel: every pixel still lands on its own sample.
        QTest::newRow("3600") << 3600 << QList<int>{0, 1, 2, 100, 299, 300}
                              << QList<int>{0, 12, 24, 1200, 3587, 3599};
    }

    void hoverSnapsToNearestSample()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, offsets);
        QFETCH(QList<int>, expected);
        auto c = make(ramp(count));
        QVERIFY(c);
        const auto& g = c->Layout();
        // The offsets in the table hold only for this width.
        QCOMPARE(g.plotW, 300);
        for (int i = 0; i < offsets.size(); ++i) {
            QTest::mouseMove(c.get(), QPoint(g.x0 + offsets[i], g.y0 - 5));
            // For 3600 samples, offset 100 gives 100 * 3599 / 300 = 1199.67, which rounds to
            // sample 1200.
            QCOMPARE(c->HoverSample(), expected[i]);
            QCOMPARE(c->HoverText(),
                     u"[%1 速度: %2 字符/分]"_s.arg(CSpeedGraphCtrl::TimeText(expected[i]))
                         .arg(expected[i]));
        }
        // Left of the origin and right of the last sample: nothing new.
        const QPoint last = c->HoverPoint();
        QTest::mouseMove(c.get(), QPoint(g.x0 - 3, g.y0 - 5));
        QTest::mouseMove(c.get(), QPoint(g.xEnd + 5, g.y0 - 5));
        QCOMPARE(c->HoverPoint(), last);
        QCOMPARE(c->HoverSample(), count - 1);
    }

    void curveIsThinnedEvenly()
    {
        auto c = make(ramp(3600), 300);
        QVERIFY(c);
        QList<int> indexes;
        const QList<QPoint> points = c->CurvePoints(&indexes);
        QCOMPARE(points.size(), 300);
        QCOMPARE(indexes.first(), 0);
        // 3600 samples on 300 points means every twelfth one: 299 * 12 = 3588 and 150 * 12 = 1800.
        // The last point still has to reach the right end of the plot.
        QCOMPARE(indexes.last(), 3588);
        QCOMPARE(indexes[150], 1800);
        QCOMPARE(points.last().x(), c->Layout().x0 + 300);
    }

    void crossIsXoredAndLeavesNoTrace()
    {
        auto c = make({0, 60, 120, 60, 30});
        QVERIFY(c);
        const auto& g = c->Layout();
        const QImage plain = c->grab().toImage();
        // Five samples leave four gaps, so the two moves below land on samples 1 and 3.
        const double step = double(g.plotW) / 4;
        QTest::mouseMove(c.get(), QPoint(g.x0 + int(step), g.y0 - 5));
        // Kept because the next move changes HoverPoint, while the old position is still needed to
        // look for traces.
        const QPoint a = c->HoverPoint();
        QImage marked = c->grab().toImage();
        // Cyan over white shows red; the arm's end lies on white background.
        QCOMPARE(QColor(marked.pixel(a.x() - CSpeedGraphCtrl::CrossArm + 1, a.y())).rgb(),
                 qRgb(255, 0, 0));
        QTest::mouseMove(c.get(), QPoint(g.x0 + int(3 * step), g.y0 - 5));
        marked = c->grab().toImage();
        // Every pixel around the first cross is back as it was.
        for (int d = -CSpeedGraphCtrl::CrossArm; d <= CSpeedGraphCtrl::CrossArm; ++d) {
            QCOMPARE(marked.pixel(a.x() + d, a.y()), plain.pixel(a.x() + d, a.y()));
            QCOMPARE(marked.pixel(a.x(), a.y() + d), plain.pixel(a.x(), a.y() + d));
        }
        // The leave event is sent by hand, and sendEvent handles it before returning. Afterwards
        // the hover point is (-1, -1) and the whole picture must match the one taken before any
        // hovering.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.get(), &leave);
        QCOMPARE(c->HoverPoint(), QPoint(-1, -1));
        QCOMPARE(c->grab().toImage(), plain);
    }

    void allZeroSamplesLieOnTheAxis()
    {
        auto c = make({0, 0, 0});
        QVERIFY(c);
        // The maximum is 0 here, so scaling by it has to be handled specially for the points to
        // stay on the axis.
        for (const QPoint& p : c->CurvePoints())
            QCOMPARE(p.y(), c->Layout().y0);
        QCOMPARE(blueAbove(c->grab().toImage(), c->Layout().y0), 0);
    }
};

QTEST_MAIN(TestSpeedGraph)
#include "tst_cspeedgraphctrl.moc"
