#include "aids/cinfownd.h"
#include "aids/ctipwnd.h"
#include "app/ctypeframe.h"
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "lessons/lessoncategory.h"
#include "res/artwork.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "view/ctypeview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The main window in this process: the information panel follows the keys,
// and the view's hover tip shows the codes under the pointer.
class TestTypeFrame : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    // The rows share the panel's spare height in nine gaps.
    static int gap(const QImage& panel) { return (panel.height() - 274) / 9; }
    static QImage clockGlyph(const QImage& panel, int x)
    {
        const int clockTop = 24 + gap(panel) + 7 * (gap(panel) + 30);
        return panel.copy(x, clockTop + 7, Artwork::ClockGlyphWidth, 25);
    }
    static QImage stripGlyph(int index)
    {
        return Artwork::Load(Artwork::ClockStrip)
            .copy(index * Artwork::ClockGlyphWidth, 0, Artwork::ClockGlyphWidth, 25)
            .convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetProgramFolder(dir.path() + u'/');
        Session::SetUserName(u"learner"_qs);
        QDir(dir.path()).mkpath(u"Users/learner/错字收集"_qs);
        QDir(dir.path()).mkpath(u"Data/中文测试"_qs);
        static const char* const files[] = {"winwb86U.dat", "winwb98U.dat", "winqpU.dat"};
        for (int i = 0; i < 3; ++i)
            QVERIFY(Session::Dict(i).Load(QStringLiteral(KEYWELL_APP_DIR) +
                                          QLatin1StringView(files[i])));
        QFile lesson(NativePath(u"Data\\中文测试\\han.txt"_qs));
        QVERIFY(lesson.open(QIODevice::WriteOnly));
        const QString text = u"中国人民万岁"_qs;
        lesson.write("\xFF\xFE", 2);
        lesson.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        lesson.close();

        Profile().SetFile(NativePath(u"Users\\learner.tcfg"_qs));
        Profile().WriteProfileString(u"ItemInfo", u"FileName", u"Data\\中文测试\\han.txt"_qs);
        Profile().WriteProfileInt(u"ItemInfo", u"EntryIndex", CatChiTest);
        Profile().WriteProfileInt(u"TestExercise", u"TestModeRandomPage", 0);
        Profile().WriteProfileInt(u"TestExercise", u"CodeType", 0);
    }

    void panelCountsWhileTyping()
    {
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CTypeView* view = frame.View();
        auto* panel = frame.findChild<CInfoWnd*>();
        QVERIFY(panel);
        QCOMPARE(panel->width(), 200);
        QVERIFY(view->Run().HasLesson());

        const QImage before = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(clockGlyph(before, 52), stripGlyph(Artwork::ClockStop));
        QTest::keyClick(view, Qt::Key_A); // a wrong character starts the run
        QVERIFY(view->Run().IsRunning());
        QImage after;
        QTRY_VERIFY((after = panel->grab().toImage().convertToFormat(QImage::Format_RGB32)) !=
                    before);
        QCOMPARE(clockGlyph(after, 52), stripGlyph(Artwork::ClockPlay));
        // The bar shows a sixth: 16 of its 99 inner pixels.
        const int barMiddle = 24 + gap(after) + 15;
        int filled = 0;
        for (int x = 52; x < 151; ++x)
            filled += after.pixel(x, barMiddle) == qRgb(74, 107, 198);
        QCOMPARE(filled, 16);
        frame.close();
    }

    void hoverTipShowsTheCodesUnderThePointer()
    {
        CTypeFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        CTypeView* view = frame.View();
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        auto* tip = view->findChild<CTipWnd*>();
        QVERIFY(tip);

        const TypingRun& run = view->Run();
        const CHARDATA& cell = run.Cells()[0];
        const QPoint at(cell.x + 4, cell.y + run.Layout().LineHeight() / 2);
        QTest::mouseMove(view, at);
        QTRY_VERIFY(tip->IsShown());
        QCOMPARE(tip->Lines().first(), u"中:K"_qs);
        QCOMPARE(tip->Lines().last(), u"中国人民:KLWN"_qs);
        QVERIFY(tip->geometry().contains(view->mapToGlobal(at) + QPoint(20, 20)));

        QTest::keyClick(view, Qt::Key_Shift);
        QVERIFY(!tip->IsShown());
        // Resting again where it was shows nothing new; elsewhere off the text neither.
        QTest::mouseMove(view, QPoint(view->width() - 2, view->height() - 2));
        QTest::qWait(HoverWait);
        QVERIFY(!tip->IsShown());
        frame.close();
    }

private:
    static constexpr int HoverWait = 600;
};

QTEST_MAIN(TestTypeFrame)
#include "tst_typeframe.moc"
