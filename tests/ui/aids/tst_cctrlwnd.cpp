// The control panel under real mouse events and a clock moved by hand, and
// the information panel host.

#include "aids/cctrlwnd.h"
#include "aids/cinfownd.h"
#include "aids/ctipwnd.h"
#include "common/fonts.h"
#include "support/manualclock.h"
#include "typing/commands.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shot() converts to Format_RGB32, whose pixels read back with alpha 255, so they can be compared
// directly with these qRgb values.
const QRgb Blue = qRgb(74, 107, 198);
const QRgb Face = qRgb(222, 214, 255);
const QRgb BevelDark = qRgb(172, 168, 153);
const QRgb White = qRgb(255, 255, 255);

struct Panel
{
    Panel() : panel(clock)
    {
        // At this size the 185 x 247 button block starts at x = (200 - 185) / 2 = 7 and y = 24 +
        // (290 - 24 - 247) / 2 = 33. The fixed coordinates in the tests depend on it.
        panel.resize(200, 290);
        panel.show();
        // qFatal ends the run. A QVERIFY would by default just return from the constructor, and
        // the test would go on with a panel that is not on screen.
        if (!QTest::qWaitForWindowExposed(&panel)) qFatal("panel not shown");
        // Start with the pointer away from the panel.
        QCursor::setPos(panel.mapToGlobal(QPoint(400, 400)));
        // Delivers pending enter, move and leave events now, so that none of them changes the hot
        // button in the middle of a test.
        QCoreApplication::processEvents();
    }

    // grab() renders the widget anew, so a shot shows the current state without waiting for a
    // paint event.
    QImage Shot() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QPoint Centre(int i) const { return panel.Button(i).rect.center(); }

    // Declared before the panel, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the clock outlives the panel.
    ManualClock clock;
    CCtrlWnd panel;
};

// The largest difference in a single channel, from 0 to 255. Blue against Face gives max(148, 107,
// 57) = 148.
int colourDistance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

} // namespace

class TestCCtrlWnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests, so the substitution is in place before a panel is painted or
    // hoverTipShowsTheShortcut measures its text in 宋体.
    void initTestCase() { RegisterFontSubstitutions(); }

    void layout()
    {
        Panel p;
        // The 185 x 247 block centred under the 24-pixel caption strip.
        QCOMPARE(p.panel.Button(0).rect, QRect(7, 33, 92, 30));
        // Buttons are numbered row by row, two to a row, with one pixel between neighbours.
        // Columns are 93 pixels apart and rows 31, so button 15 is in row 7, second column.
        QCOMPARE(p.panel.Button(1).rect, QRect(100, 33, 92, 30));
        QCOMPARE(p.panel.Button(6).rect, QRect(7, 33 + 3 * 31, 92, 30));
        QCOMPARE(p.panel.Button(15).rect, QRect(100, 33 + 7 * 31, 92, 30));
        // Listed by button index, not by value. Index 4 holds 32784, the command
        // pressDragOffAndBack expects from button 4.
        const int commands[] = {158, 32778, 32779, 32818, 32784, 32787, 32785, 32786,
                                159, 155,   160,   168,   150,   151,   173,   152};
        for (int i = 0; i < CCtrlWnd::ButtonCount; ++i) {
            QCOMPARE(p.panel.Button(i).command, commands[i]);
            QCOMPARE(p.panel.Button(i).image, i);
            QCOMPARE(p.panel.Button(i).state, int(CCtrlWnd::BtnNormal));
        }
        QCOMPARE(p.panel.Button(6).name, u"上一页"_s);
        QCOMPARE(p.panel.Button(3).key, u"Ctrl + G"_s);
    }

    // The points lie on both sides of the edges. The first button covers x 7 to 98, x = 99 is the
    // gap, and the second column begins at 100.
    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("button");
        QTest::newRow("first button, top left") << QPoint(7, 33) << 0;
        QTest::newRow("first button, bottom right") << QPoint(7 + 91, 33 + 29) << 0;
        QTest::newRow("gap between columns") << QPoint(7 + 92, 40) << -1;
        QTest::newRow("gap between rows") << QPoint(20, 33 + 30) << -1;
        QTest::newRow("second column") << QPoint(100, 33) << 1;
        // Row 3, second column gives index 3 * 2 + 1 = 7.
        QTest::newRow("row 3, second column") << QPoint(150, 33 + 3 * 31 + 15) << 7;
        // The block's last pixel is (191, 279). The next two rows step one pixel beyond it, to x =
        // 192 and to y = 280.
        QTest::newRow("last button, bottom right") << QPoint(7 + 184, 33 + 246) << 15;
        QTest::newRow("right of the block") << QPoint(7 + 185, 40) << -1;
        QTest::newRow("below the block") << QPoint(20, 33 + 247) << -1;
        QTest::newRow("left of the block") << QPoint(6, 40) << -1;
        // The strip does contain a button, but that one starts at x = 172, so this point hits
        // nothing.
        QTest::newRow("caption strip") << QPoint(50, 10) << -1;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, button);
        Panel p;
        QCOMPARE(p.panel.HitTest(point), button);
    }

    void clickSendsTheCommand()
    {
        Panel p;
        QSignalSpy sent(&p.panel, &CCtrlWnd::Command);
        for (int i = 0; i < CCtrlWnd::ButtonCount; ++i) {
            QTest::mouseMove(&p.panel, p.Centre(i));
            QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.Centre(i));
            // The spy keeps adding up over the loop, so this catches a click that sends nothing as
            // well as one that sends twice.
            QCOMPARE(sent.count(), i + 1);
            QCOMPARE(sent.last().at(0).toInt(), p.panel.Button(i).command);
            // After the release the pointer is still over the button, so it goes back to hot and
            // not to normal.
            QCOMPARE(p.panel.Button(i).state, int(CCtrlWnd::BtnHot));
        }
    }

    void clickOnAGapDoesNothing()
    {
        Panel p;
        QSignalSpy sent(&p.panel, &CCtrlWnd::Command);
        // A column gap, a row gap and the point where the two cross, (99, 63), which touches the
        // corners of four buttons.
        for (QPoint gap : {QPoint(7 + 92, 40), QPoint(30, 33 + 30), QPoint(7 + 92, 33 + 30)}) {
            QTest::mouseMove(&p.panel, gap);
            QTest::mouseClick(&p.panel, Qt::LeftButton, {}, gap);
            QCOMPARE(p.panel.HotButton(), -1);
        }
        QCOMPARE(sent.count(), 0);
        for (int i = 0; i < CCtrlWnd::ButtonCount; ++i)
            QCOMPARE(p.panel.Button(i).state, int(CCtrlWnd::BtnNormal));
    }

    // Press, drag off and release sends nothing; dragging back onto the
    // button before the release sends its command.
    void pressDragOffAndBack()
    {
        Panel p;
        QSignalSpy sent(&p.panel, &CCtrlWnd::Command);
        // The off point is beyond the panel's right edge at x = 199. Qt keeps sending moves to the
        // widget that took the press while the mouse button is held, so the panel still sees them.
        const QPoint on = p.Centre(4), off(300, 20);
        QTest::mouseMove(&p.panel, on);
        QTest::mousePress(&p.panel, Qt::LeftButton, {}, on);
        QCOMPARE(p.panel.Button(4).state, int(CCtrlWnd::BtnPressed));
        QTest::mouseMove(&p.panel, off);
        // Dragged off, the button drops to hot, not to normal: it still owns the press and can be
        // pressed again if the pointer returns.
        QCOMPARE(p.panel.Button(4).state, int(CCtrlWnd::BtnHot));
        QTest::mouseRelease(&p.panel, Qt::LeftButton, {}, off);
        QCOMPARE(sent.count(), 0);

        QTest::mouseMove(&p.panel, on);
        QTest::mousePress(&p.panel, Qt::LeftButton, {}, on);
        QTest::mouseMove(&p.panel, p.Centre(5)); // onto a neighbour: still off
        QCOMPARE(p.panel.Button(4).state, int(CCtrlWnd::BtnHot));
        // While button 4 owns the press, a neighbour under the pointer does not light up.
        QCOMPARE(p.panel.Button(5).state, int(CCtrlWnd::BtnNormal));
        // A different point of the same button, so returning anywhere inside its rectangle counts,
        // not just the spot of the press.
        QTest::mouseMove(&p.panel, on + QPoint(10, 5));
        QCOMPARE(p.panel.Button(4).state, int(CCtrlWnd::BtnPressed));
        QTest::mouseRelease(&p.panel, Qt::LeftButton, {}, on + QPoint(10, 5));
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.last().at(0).toInt(), 32784);
        QCOMPARE(p.panel.Button(4).state, int(CCtrlWnd::BtnHot));
    }

    // The looks of the four states: hot and pressed blue with a raised or
    // sunken bevel, normal and disabled in the face colour, disabled washed
    // out.
    void stateLooks()
    {
        Panel p;
        const QRect r = p.panel.Button(2).rect;
        const int mid = r.center().y();
        QImage shot = p.Shot();
        QCOMPARE(shot.pixel(r.left(), mid), Face);
        // Two pixels in lies inside the one-pixel bevel and left of icon and text, so it shows the
        // button's background. The edge pixel above shows that a normal button has no bevel.
        QCOMPARE(shot.pixel(r.left() + 2, mid), Face);

        QTest::mouseMove(&p.panel, r.center());
        shot = p.Shot();
        QCOMPARE(shot.pixel(r.left() + 2, mid), Blue);
        // Raised means white on the left and top, dark on the right and bottom. The pressed shot
        // below expects the sides swapped.
        QCOMPARE(shot.pixel(r.left(), mid), White);
        QCOMPARE(shot.pixel(r.center().x(), r.top()), White);
        QCOMPARE(shot.pixel(r.right(), mid), BevelDark);
        QCOMPARE(shot.pixel(r.center().x(), r.bottom()), BevelDark);

        QTest::mousePress(&p.panel, Qt::LeftButton, {}, r.center());
        shot = p.Shot();
        QCOMPARE(shot.pixel(r.left() + 2, mid), Blue);
        QCOMPARE(shot.pixel(r.left(), mid), BevelDark);
        QCOMPARE(shot.pixel(r.right(), mid), White);
        // The press has to end before the pointer moves away, or the button would stay hot, as in
        // pressDragOffAndBack.
        QTest::mouseRelease(&p.panel, Qt::LeftButton, {}, r.center());

        // Text and icon of a normal button stand out; washed out they
        // hardly do.
        const auto contrast = [&](const QImage& image) {
            // Finds the pixel farthest from the face colour. A bare button gives 0, and a plain
            // blue fill gives 148, which is still under the 150 asked of a normal button below.
            int most = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    most = qMax(most, colourDistance(image.pixel(x, y), Face));
            return most;
        };
        QTest::mouseMove(&p.panel, QPoint(300, 300));
        QVERIFY(contrast(p.Shot()) > 150);
        p.panel.EnableButton(2, false);
        QCOMPARE(p.panel.Button(2).state, int(CCtrlWnd::BtnDisabled));
        QVERIFY(contrast(p.Shot()) < 70);
    }

    // A disabled button ignores the mouse and stays washed out, yet its tip
    // still shows; enabling it under the pointer makes it hot.
    void disabledButton()
    {
        Panel p;
        QSignalSpy sent(&p.panel, &CCtrlWnd::Command);
        p.panel.EnableButton(1, false);
        // Taken with the pointer away, as the reference for the look after hovering and clicking.
        const QImage washed = p.Shot();
        QTest::mouseMove(&p.panel, p.Centre(1));
        // HotButton() reports the button under the pointer even when it is disabled, while its
        // state stays BtnDisabled. The tip goes by the pointer, not by the state.
        QCOMPARE(p.panel.HotButton(), 1);
        QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.Centre(1));
        QCOMPARE(sent.count(), 0);
        QCOMPARE(p.panel.Button(1).state, int(CCtrlWnd::BtnDisabled));
        const QRect r = p.panel.Button(1).rect;
        QCOMPARE(p.Shot().copy(r), washed.copy(r));

        p.clock.Advance(CCtrlWnd::HoverDelay);
        QVERIFY(p.panel.Tip()->IsShown());
        QCOMPARE(p.panel.Tip()->Lines(), QStringList{u"Esc"_s});

        p.panel.EnableButton(1, true);
        // The state changes at once, without another mouse move. Button 2, away from the pointer,
        // comes back as normal.
        QCOMPARE(p.panel.Button(1).state, int(CCtrlWnd::BtnHot));
        p.panel.EnableButton(2, false);
        p.panel.EnableButton(2, true);
        QCOMPARE(p.panel.Button(2).state, int(CCtrlWnd::BtnNormal));
        QTest::mouseClick(&p.panel, Qt::LeftButton, {}, p.Centre(1));
        QCOMPARE(sent.count(), 1);
    }

    // The statistics button lies at the right end of the caption strip, an
    // icon on the strip's blue until the pointer comes; a long caption stops
    // short of it.
    void statisticsButtonInTheStrip()
    {
        Panel p;
        const int i = CCtrlWnd::StripButton;
        const QRect r = p.panel.Button(i).rect;
        // That is x 172 to 197 and y 1 to 23, which leaves two pixels free at the panel's right
        // edge.
        QCOMPARE(r, QRect(200 - 2 - 26, 1, 26, 23));
        QCOMPARE(p.panel.Button(i).command, int(CmdStatistics));
        QCOMPARE(p.panel.Button(i).image, 16);
        QCOMPARE(p.panel.HitTest(r.topLeft()), i);
        QCOMPARE(p.panel.HitTest(r.bottomRight()), i);
        QCOMPARE(p.panel.HitTest(r.topLeft() - QPoint(1, 0)), -1);

        QImage shot = p.Shot();
        QCOMPARE(shot.pixel(r.topLeft()), Blue);
        // Counts pixels clearly different from the strip's blue, each comparison adding 0 or 1.
        // More than 100 of the 26 x 23 = 598 must differ for an icon to be there.
        int icon = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                icon += colourDistance(shot.pixel(x, y), Blue) > 60;
        QVERIFY2(icon > 100, qPrintable(QString::number(icon)));
        // Forty full-width characters are far wider than the strip, so a caption that was not cut
        // short would change the button's pixels.
        p.panel.SetCaption(QString(40, u'字'));
        QCOMPARE(p.Shot().copy(r), shot.copy(r));

        QSignalSpy sent(&p.panel, &CCtrlWnd::Command);
        QTest::mouseMove(&p.panel, r.center());
        QCOMPARE(p.panel.Button(i).state, int(CCtrlWnd::BtnHot));
        shot = p.Shot();
        QCOMPARE(shot.pixel(r.topLeft()), White);
        QCOMPARE(shot.pixel(r.bottomRight()), BevelDark);
        p.clock.Advance(CCtrlWnd::HoverDelay);
        QCOMPARE(p.panel.Tip()->Lines(), QStringList{u"Ctrl + T"_s});
        QTest::mouseClick(&p.panel, Qt::LeftButton, {}, r.center());
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.last().at(0).toInt(), int(CmdStatistics));

        // While a run is under way it is washed out and does nothing.
        p.panel.EnableButton(i, false);
        QTest::mouseClick(&p.panel, Qt::LeftButton, {}, r.center());
        QCOMPARE(sent.count(), 1);
    }

    void hoverTipShowsTheShortcut()
    {
        Panel p;
        QTest::mouseMove(&p.panel, p.Centre(6));
        // One tick short of the delay shows nothing, and the next tick shows the tip. The manual
        // clock makes this limit exact.
        p.clock.Advance(CCtrlWnd::HoverDelay - 1);
        QVERIFY(!p.panel.Tip()->IsShown());
        p.clock.Advance(1);
        // The same pointer is used through every hide and show below, so the panel has to keep one
        // tip window and not create a new one each time.
        CTipWnd* tip = p.panel.Tip();
        QVERIFY(tip->IsShown());
        const QString key = u"PageUp 或 ← 或 鼠标滚轮"_s;
        QCOMPARE(tip->Lines(), QStringList{key});
        const QFontMetrics metrics(QFont(u"宋体"_s, 10));
        // The tip is five pixels wider than its text on either side or ten in all, so the metrics
        // must come from the same font that the tip uses.
        QCOMPARE(tip->width(), metrics.horizontalAdvance(key) + 10);
        QCOMPARE(tip->pos(), p.panel.mapToGlobal(p.Centre(6)) + QPoint(15, 15));
        QCOMPARE(tip->grab().toImage().pixel(3, 3), qRgb(165, 206, 173));

        // Moving on hides it and waits again; a button press hides it.
        QTest::mouseMove(&p.panel, p.Centre(7));
        QVERIFY(!tip->IsShown());
        // The full delay is needed again after the move. Time spent over button 6 does not count.
        p.clock.Advance(CCtrlWnd::HoverDelay);
        QCOMPARE(tip->Lines(), QStringList{u"PageDown 或 → 或 鼠标滚轮"_s});
        QTest::mousePress(&p.panel, Qt::LeftButton, {}, p.Centre(7));
        QVERIFY(!tip->IsShown());
        QTest::mouseRelease(&p.panel, Qt::LeftButton, {}, p.Centre(7));

        // It hides itself after five seconds.
        QTest::mouseMove(&p.panel, p.Centre(7) + QPoint(1, 0));
        p.clock.Advance(CCtrlWnd::HoverDelay);
        QVERIFY(tip->IsShown());
        p.clock.Advance(5000);
        QVERIFY(!tip->IsShown());

        // Over a gap or the caption there is no tip.
        QTest::mouseMove(&p.panel, QPoint(7 + 92, 40));
        p.clock.Advance(CCtrlWnd::HoverDelay);
        QVERIFY(!tip->IsShown());
    }

    void leavingResetsTheHotButton()
    {
        Panel p;
        QTest::mouseMove(&p.panel, p.Centre(9));
        QCOMPARE(p.panel.Button(9).state, int(CCtrlWnd::BtnHot));
        p.clock.Advance(CCtrlWnd::HoverDelay);
        QVERIFY(p.panel.Tip()->IsShown());
        // Moves the cursor itself out of the 200 x 290 panel, so that the platform reports a
        // leave, which processEvents() then delivers.
        QCursor::setPos(p.panel.mapToGlobal(QPoint(400, 400)));
        QCoreApplication::processEvents();
        QCOMPARE(p.panel.HotButton(), -1);
        QCOMPARE(p.panel.Button(9).state, int(CCtrlWnd::BtnNormal));
        QVERIFY(!p.panel.Tip()->IsShown());
    }

    void caption()
    {
        Panel p;
        // The strip inside the one-pixel border. Positions in the copy are relative to it, so its
        // pixel (2, 2) is (3, 3) in the panel.
        const QRect strip(1, 1, 198, 23);
        const QImage empty = p.Shot().copy(strip);
        QCOMPARE(empty.pixel(2, 2), Blue);
        // This prompt counts as no caption: the strip must look the same as before any caption was
        // set.
        p.panel.SetCaption(u"请选择..."_s);
        QCOMPARE(p.Shot().copy(strip), empty);
        p.panel.SetCaption(u"英文打字 - 基本键位"_s);
        QVERIFY(p.Shot().copy(strip) != empty);
        p.panel.SetCaption(QString());
        QCOMPARE(p.Shot().copy(strip), empty);
        QCOMPARE(p.Shot().pixel(0, 100), qRgb(165, 206, 173)); // the border
    }

    void infoPanelHostsThePainter()
    {
        CInfoWnd info;
        info.resize(200, 330);
        QImage shot = info.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // With no painter set, the panel fills itself with its own colour.
        QCOMPARE(shot.pixel(100, 100), qRgb(165, 206, 173));
        QRect asked;
        // The painter runs inside grab(), and the captured variable records the rectangle it was
        // given, the whole widget.
        info.SetPainter([&asked](QPainter& p, const QRect& rect) {
            asked = rect;
            p.fillRect(rect, Qt::black);
            p.fillRect(QRect(10, 10, 20, 20), Qt::red);
        });
        shot = info.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(asked, QRect(0, 0, 200, 330));
        QCOMPARE(shot.pixel(15, 15), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(100, 100), qRgb(0, 0, 0));
        // With this attribute Qt does not clear the widget before a paint, so a painter has to
        // cover the whole rectangle, as the black fill above does.
        QVERIFY(info.testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

// The class is defined in a .cpp file, so the moc output has to be included below for its slots
// and metaobject to be built.
QTEST_MAIN(TestCCtrlWnd)
#include "tst_cctrlwnd.moc"
