// The tips file, the tips bar and the hover tip, on a clock moved by hand
// and with real mouse and key events.

#include "aids/ctipinfownd.h"
#include "aids/ctipwnd.h"
#include "aids/tipsfile.h"
#include "common/fonts.h"
#include "support/manualclock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Tips file bytes: the byte order mark and the text in UTF-16LE.
QByteArray tipsBytes(const QString& text, bool mark = true)
{
    QByteArray bytes = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        char unit[2];
        qToLittleEndian<char16_t>(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bar inside a window beside a plain area the pointer can move to.
struct BarWindow
{
    explicit BarWindow(Clock& clock) : bar(new CTipInfoWnd(clock, &window))
    {
        window.resize(700, 80);
        window.setMouseTracking(true);
        bar->setGeometry(0, 0, 680, 31);
        bar->SetColors(Qt::black, Qt::white, QColor(192, 192, 192));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("window not shown");
    }
    QWidget window;
    CTipInfoWnd* bar;
};

int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// A line as the text layout sets it in a font: the height of every face it
// falls back to, the width of every glyph.
QSize laidOut(const QFont& font, const QString& line)
{
    const QFontMetrics metrics(font);
    const QSize box = metrics.boundingRect(QRect(), Qt::TextSingleLine, line).size();
    return box.expandedTo(QSize(metrics.horizontalAdvance(line), metrics.height()));
}
} // namespace

class TestTips : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString tipsFile(const QString& text)
    {
        const QString path = dir.filePath(u"提示.txt"_s);
        if (!writeFile(path, tipsBytes(text))) qFatal("cannot write the tips file");
        return path;
    }

private Q_SLOTS:
    // As the programs do at start-up: "宋体" stands for an installed face.
    void initTestCase() { RegisterFontSubstitutions(); }

    void readSection_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tips");
        const QString sample = u"[测试]\r\n  考试 一 \r\n\r\n考试二\r\n[英文练习]\r\n"
                               u"English one\nEnglish\rtwo\r\n\t\r\nEnglish three"_s;
        QTest::newRow("first section")
            << tipsBytes(sample) << u"测试"_s << QStringList{u"考试 一"_s, u"考试二"_s};
        QTest::newRow("last section, LF, lone CR, no final line end")
            << tipsBytes(sample) << u"英文练习"_s
            << QStringList{u"English one"_s, u"English\rtwo"_s, u"English three"_s};
        QTest::newRow("header ignoring case")
            << tipsBytes(u"[Common]\r\nA\r\n"_s) << u"COMMON"_s << QStringList{u"A"_s};
        QTest::newRow("header in mid-line")
            << tipsBytes(u"x[共有]\r\ntip\r\n"_s) << u"共有"_s << QStringList{u"tip"_s};
        QTest::newRow("header without CR LF")
            << tipsBytes(u"[共有]\ntip\r\n"_s) << u"共有"_s << QStringList{};
        QTest::newRow("missing section") << tipsBytes(sample) << u"共有"_s << QStringList{};
        QTest::newRow("no byte order mark")
            << tipsBytes(sample, false) << u"测试"_s << QStringList{};
        QTest::newRow("[ ends the section when a header follows")
            << tipsBytes(u"[a]\r\none\r\ntwo [x] three\r\nfour\r\n[b]\r\nfive\r\n"_s) << u"a"_s
            << QStringList{u"one"_s};
        QTest::newRow("[ with no header after it is text")
            << tipsBytes(u"[a]\r\none [x] y\r\ntwo\r\n"_s) << u"a"_s
            << QStringList{u"one [x] y"_s, u"two"_s};
        QTest::newRow("odd last byte")
            << tipsBytes(u"[a]\r\nok"_s) + QByteArray(1, 'x') << u"a"_s << QStringList{u"ok"_s};
        QTest::newRow("empty file") << QByteArray() << u"a"_s << QStringList{};
    }

    void readSection()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QStringList, tips);
        QCOMPARE(ReadTipsSection(file, name), tips);
    }

    void readTipsGroupThenCommon()
    {
        const QString path =
            tipsFile(u"[共有]\r\ncommon\r\n[测试]\r\ntest 1\r\ntest 2\r\n[英文练习]\r\nen\r\n"_s);
        QStringList tips;
        QVERIFY(ReadTips(path, u"测试"_s, &tips));
        QCOMPARE(tips, (QStringList{u"test 1"_s, u"test 2"_s, u"common"_s}));
        QVERIFY(!ReadTips(dir.filePath(u"missing.txt"_s), u"测试"_s, &tips));
        QVERIFY(tips.isEmpty());
    }

    // The shipped tips file has tips for every group, and the common ones.
    void shippedTipsFile()
    {
        const QString path = QStringLiteral(KEYWELL_SOURCE_DIR "data/Data/提示/提示.txt");
        QStringList common, tips;
        QVERIFY(ReadTips(path, u"没有这一组"_s, &common));
        QVERIFY(common.size() >= 8);
        for (const QString& group : {u"英文练习"_s, u"五笔练习"_s, u"测试"_s, u"错字重练"_s}) {
            QVERIFY(ReadTips(path, group, &tips));
            QVERIFY2(tips.size() >= common.size() + 8, qPrintable(group));
            QCOMPARE(tips.mid(tips.size() - common.size()), common);
            for (const QString& tip : tips)
                QVERIFY(!tip.contains(u'[') && !tip.isEmpty());
        }
    }

    // Each shipped tip fits the bar's line: its laid-out box, which holds the
    // Chinese face's tall glyphs and the Latin descenders ("Page Up"), is no
    // taller than the band that shows it.
    void shippedTipsFitTheLine()
    {
        ManualClock clock;
        BarWindow w(clock);
        const QString path = QStringLiteral(KEYWELL_SOURCE_DIR "data/Data/提示/提示.txt");
        const QFontMetrics metrics(QFont(u"宋体"_s, 11), w.bar);
        for (const QString& group : {u"英文练习"_s, u"五笔练习"_s, u"测试"_s, u"错字重练"_s}) {
            QStringList tips;
            QVERIFY(ReadTips(path, group, &tips));
            for (const QString& tip : tips) {
                const QRect box = metrics.boundingRect(QRect(), Qt::TextSingleLine, tip);
                QVERIFY2(box.height() <= w.bar->LineHeight(),
                         qPrintable(
                             u"%1: %2 > %3"_s.arg(tip).arg(box.height()).arg(w.bar->LineHeight())));
            }
        }
    }

    // A tip stands for 5 s, then the next scrolls up a pixel every 50 ms
    // until it stands in its place, and the wait begins again.
    void barScrollsAfterItsWait()
    {
        ManualClock clock;
        BarWindow w(clock);
        QVERIFY(w.bar->LoadTips(tipsFile(u"[共有]\r\none\r\ntwo\r\nthree\r\n"_s), u"x"_s));
        QCOMPARE(w.bar->Tips().size(), 3);
        const int first = w.bar->Index();
        const int l = w.bar->LineHeight();
        QVERIFY(l > 10);

        clock.Advance(4999);
        QCOMPARE(w.bar->Offset(), 0);
        QVERIFY(w.bar->IsWaiting());
        clock.Advance(1);
        QVERIFY(w.bar->IsScrolling());
        QVERIFY(!w.bar->IsWaiting());
        clock.Advance(50 * 3);
        QCOMPARE(w.bar->Offset(), -3);
        QCOMPARE(w.bar->Index(), first);

        // Mid-scroll both tips show in the band.
        const QImage shot = w.bar->grab().toImage();
        const int band = (31 - l) / 2;
        QVERIFY(darkPixels(shot, QRect(60, band, 300, l)) > 10);

        clock.Advance(50 * (l - 3));
        QCOMPARE(w.bar->Offset(), -l); // the next tip in place, not yet past it
        clock.Advance(50);
        QCOMPARE(w.bar->Offset(), 0);
        QCOMPARE(w.bar->Index(), (first + 1) % 3);
        QVERIFY(!w.bar->IsScrolling());
        QVERIFY(w.bar->IsWaiting());

        clock.Advance(5000 + 50 * (l + 1));
        QCOMPARE(w.bar->Index(), (first + 2) % 3);
    }

    void oneTipNeverScrolls()
    {
        ManualClock clock;
        BarWindow w(clock);
        QVERIFY(w.bar->LoadTips(tipsFile(u"[共有]\r\nonly\r\n"_s), u"x"_s));
        QCOMPARE(w.bar->Index(), 0);
        clock.Advance(60000);
        QVERIFY(!w.bar->IsWaiting() && !w.bar->IsScrolling());
        QTest::mouseClick(w.bar, Qt::LeftButton, {}, QPoint(200, 15));
        QTest::mouseClick(w.bar, Qt::RightButton, {}, QPoint(200, 15));
        QCOMPARE(w.bar->Index(), 0);
        QCOMPARE(w.bar->Offset(), 0);
        const QImage shot = w.bar->grab().toImage();
        QVERIFY(darkPixels(shot, QRect(60, 5, 300, 21)) > 10);
    }

    void noTipsShowsFrameAndLabel()
    {
        ManualClock clock;
        BarWindow w(clock);
        QVERIFY(!w.bar->LoadTips(dir.filePath(u"none.txt"_s), u"测试"_s));
        QVERIFY(w.bar->Tips().isEmpty());
        clock.Advance(20000);
        QVERIFY(!w.bar->IsWaiting());
        const QImage shot = w.bar->grab().toImage();
        QCOMPARE(darkPixels(shot, QRect(60, 5, 600, 21)), 0);
        QCOMPARE(shot.pixel(5, 5), qRgb(74, 107, 198));    // label
        QCOMPARE(shot.pixel(300, 3), qRgb(192, 192, 192)); // frame
        QCOMPARE(shot.pixel(300, 31 - 4), qRgb(192, 192, 192));
        QCOMPARE(shot.pixel(300, 2), qRgb(255, 255, 255)); // outside the frame
        // A file without its byte order mark gives no tips either.
        const QString path = dir.filePath(u"nomark.txt"_s);
        QVERIFY(writeFile(path, tipsBytes(u"[共有]\r\na\r\nb\r\n"_s, false)));
        QVERIFY(w.bar->LoadTips(path, u"x"_s));
        QVERIFY(w.bar->Tips().isEmpty());
    }

    void clicksStepThroughTips()
    {
        ManualClock clock;
        BarWindow w(clock);
        QVERIFY(w.bar->LoadTips(tipsFile(u"[共有]\r\n1\r\n2\r\n3\r\n"_s), u"x"_s));
        const int first = w.bar->Index();
        clock.Advance(5000 + 50 * 4); // mid-scroll
        QVERIFY(w.bar->Offset() < 0);
        QTest::mouseClick(w.bar, Qt::LeftButton, {}, QPoint(300, 15));
        QCOMPARE(w.bar->Index(), (first + 1) % 3);
        QCOMPARE(w.bar->Offset(), 0);
        QVERIFY(!w.bar->IsScrolling());
        QVERIFY(w.bar->IsWaiting());
        QTest::mouseClick(w.bar, Qt::RightButton, {}, QPoint(300, 15));
        QTest::mouseClick(w.bar, Qt::RightButton, {}, QPoint(300, 15));
        QCOMPARE(w.bar->Index(), (first + 2) % 3);
        // The wait starts afresh with each click.
        clock.Advance(4000);
        QTest::mouseClick(w.bar, Qt::LeftButton, {}, QPoint(300, 15));
        clock.Advance(4999);
        QVERIFY(w.bar->IsWaiting());
    }

    // Outside a run, resting the pointer on the bar pauses it (a scroll under
    // way still completes) and marks the border; leaving resumes it.
    void hoverPausesOutsideARun()
    {
        ManualClock clock;
        BarWindow w(clock);
        bool running = false;
        w.bar->SetRunQuery([&running] { return running; });
        QVERIFY(w.bar->LoadTips(tipsFile(u"[共有]\r\n1\r\n2\r\n3\r\n"_s), u"x"_s));
        const int first = w.bar->Index();
        clock.Advance(5000 + 50 * 2); // scrolling

        QTest::mouseMove(w.bar, QPoint(300, 15));
        QVERIFY(w.bar->IsPaused());
        QCOMPARE(w.bar->BorderColour(), QColor(255, 128, 0));
        QCOMPARE(w.bar->grab().toImage().pixel(300, 3), qRgb(255, 128, 0));
        clock.Advance(50 * 100);
        QCOMPARE(w.bar->Index(), (first + 1) % 3);
        QCOMPARE(w.bar->Offset(), 0);
        clock.Advance(60000);
        QCOMPARE(w.bar->Index(), (first + 1) % 3);
        QVERIFY(!w.bar->IsWaiting() && !w.bar->IsScrolling());

        QTest::mouseMove(&w.window, QPoint(690, 60)); // off the bar
        QVERIFY(!w.bar->IsPaused());
        QCOMPARE(w.bar->BorderColour(), QColor(192, 192, 192));
        QVERIFY(w.bar->IsWaiting());
        clock.Advance(5000 + 50 * 100);
        QCOMPARE(w.bar->Index(), (first + 2) % 3);

        // During a run the border still marks the pointer, the ticker goes on.
        running = true;
        QTest::mouseMove(w.bar, QPoint(300, 15));
        QCOMPARE(w.bar->BorderColour(), QColor(255, 128, 0));
        QVERIFY(!w.bar->IsPaused());
        QVERIFY(w.bar->IsWaiting());
    }

    void rotationStopsAndRestarts()
    {
        ManualClock clock;
        BarWindow w(clock);
        QVERIFY(w.bar->LoadTips(tipsFile(u"[共有]\r\n1\r\n2\r\n"_s), u"x"_s));
        const int first = w.bar->Index();
        w.bar->SetRotation(false);
        clock.Advance(30000);
        QCOMPARE(w.bar->Index(), first);
        w.bar->SetRotation(true);
        clock.Advance(5000 + 50 * 100);
        QCOMPARE(w.bar->Index(), (first + 1) % 2);
    }

    // The hover tip asks its owner after the pointer rested, shows the
    // owner's text and hides after its delay, or at once on a key, button or
    // wheel press, or when the hover delay starts again.
    void hoverTip()
    {
        ManualClock clock;
        QWidget owner;
        owner.resize(300, 200);
        owner.show();
        auto* tip = new CTipWnd(clock);
        tip->SetStyle(u"宋体"_s, 10, QColor(165, 206, 173));
        tip->Create(&owner, 5000);
        QSignalSpy asked(tip, &CTipWnd::ShowTip);
        connect(tip, &CTipWnd::ShowTip, tip, [&] {
            tip->SetText(u"Ctrl + G"_s);
            tip->Show(owner.mapToGlobal(QPoint(20, 20)), QMargins(5, 5, 5, 5));
        });

        tip->StartHover(400);
        clock.Advance(399);
        QCOMPARE(asked.count(), 0);
        clock.Advance(1);
        QCOMPARE(asked.count(), 1);
        QVERIFY(tip->IsShown() && tip->isVisible());
        QCOMPARE(tip->size(), laidOut(QFont(u"宋体"_s, 10), u"Ctrl + G"_s) + QSize(10, 10));
        const QImage look = tip->grab().toImage();
        QCOMPARE(look.pixel(2, 2), qRgb(165, 206, 173));
        QCOMPARE(look.pixel(0, 0), qRgb(0, 0, 0)); // the thin frame
        clock.Advance(4999);
        QVERIFY(tip->IsShown());
        clock.Advance(1);
        QVERIFY(!tip->IsShown() && !tip->isVisible());

        const auto showAgain = [&] {
            tip->StartHover(400);
            clock.Advance(400);
            QVERIFY(tip->IsShown());
        };
        showAgain();
        QTest::keyClick(&owner, Qt::Key_A);
        QVERIFY(!tip->IsShown());
        showAgain();
        QTest::mouseClick(&owner, Qt::RightButton);
        QVERIFY(!tip->IsShown());
        showAgain();
        tip->StartHover(400); // the pointer moved on
        QVERIFY(!tip->IsShown());
        clock.Advance(400);
        QCOMPARE(asked.count(), 5);
    }

    void hoverTipLines()
    {
        ManualClock clock;
        QWidget owner;
        owner.show();
        auto* tip = new CTipWnd(clock);
        tip->SetStyle(u"宋体"_s, 10, Qt::white);
        tip->Create(&owner, 5000);
        tip->SetLines({u"中:k"_s, u"中国:khlg"_s});
        tip->Show(QPoint(100, 100), QMargins(12, 12, 12, 12));
        // Each line gets the room the layout sets it in: the Chinese face
        // is taller than the Latin one the tip is named by, and a line cut
        // to the Latin height loses the bottoms of its glyphs.
        const QFont font(u"宋体"_s, 10);
        const QSize first = laidOut(font, u"中:k"_s), second = laidOut(font, u"中国:khlg"_s);
        QVERIFY(first.height() > QFontMetrics(font).height());
        QCOMPARE(tip->height(), 12 + first.height() + 10 + second.height() + 12);
        QCOMPARE(tip->width(), 12 + qMax(first.width(), second.width()) + 12);
        QCOMPARE(tip->pos(), QPoint(115, 115));
    }

    // For a tip of 100 x 40.
    void hoverTipPlacement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1024, 768);
        QTest::newRow("room") << screen << QPoint(500, 300) << QPoint(515, 315);
        QTest::newRow("right edge") << screen << QPoint(950, 300) << QPoint(950 + 15 - 130, 315);
        QTest::newRow("bottom edge") << screen << QPoint(500, 740) << QPoint(515, 740 + 15 - 70);
        QTest::newRow("bottom right corner") << screen << QPoint(1000, 760) << QPoint(885, 705);
        QTest::newRow("little room, less on the left")
            << QRect(0, 0, 150, 768) << QPoint(40, 300) << QPoint(55, 315);
        QTest::newRow("second screen, right edge")
            << QRect(1024, 0, 800, 600) << QPoint(1024 + 760, 100) << QPoint(1024 + 645, 115);
    }

    void hoverTipPlacement()
    {
        QFETCH(QRect, screen);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, expected);
        QCOMPARE(CTipWnd::Placement(pointer, QSize(100, 40), screen), expected);
    }
};

QTEST_MAIN(TestTips)
#include "tst_tips.moc"
