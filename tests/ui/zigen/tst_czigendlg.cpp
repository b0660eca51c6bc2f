/*
 * Exercises the Zigen chart dialog through its real window: which chart it picks, its pixel
 * layout, keyboard use, its minimised look, and what it leaves in the settings file. Each test
 * gets a fresh temporary program folder, may put a Config.ini there first, and then builds the
 * dialog, so settings must be written before the constructor runs. Chart checks compare a grab of
 * the window with the artwork itself, while persistence checks load the file again after the
 * dialog has closed.
 */
#include "common/fonts.h"
#include "common/programfolder.h"
#include "res/artwork.h"
#include "zigen/czigendlg.h"
#include "zigen/zigensettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QRect ChartArea(10, 40, 661, 229);

// Converting to RGB32 here and in topHalf gives both images one pixel format, so QCOMPARE judges
// colours and not alpha or storage.
QImage shown(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage topHalf(int type)
{
    return Artwork::Load(type == 0 ? Artwork::Wubi86 : Artwork::Wubi98)
        .copy(0, 0, 661, 229)
        .convertToFormat(QImage::Format_RGB32);
}

// Also true for an image with no pixels, so callers must pass a rectangle that isn't empty.
bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}
} // namespace

class TestZigenDlg final : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString configPath() const { return dir->filePath(u"Config.ini"_s); }

    // The QFile closes when this returns, which flushes the bytes before a dialog reads them.
    void writeConfig(const QByteArray& bytes)
    {
        QFile f(configPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() { RegisterFontSubstitutions(); }

    // Runs before each test and each data row. Replacing the pointer deletes the previous folder,
    // so no Config.ini carries over from one row to the next.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        SetProgramFolder(dir->path());
    }

    void chartTypeFromArgumentOrSettings_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("type");
        QTest::newRow("argument over settings") << 1 << QByteArray("[Users]\nZigenType=0\n") << 1;
        QTest::newRow("argument 0") << 0 << QByteArray("[Users]\nZigenType=1\n") << 0;
        QTest::newRow("saved") << -1 << QByteArray("[Users]\nZigenType=1\n") << 1;
        // 7 is neither 0 nor 1, so it counts as no request and the saved 1 is used.
        QTest::newRow("saved, other argument") << 7 << QByteArray("[Users]\nZigenType=1\n") << 1;
        QTest::newRow("no file") << -1 << QByteArray() << 0;
    }

    void chartTypeFromArgumentOrSettings()
    {
        QFETCH(int, requested);
        QFETCH(QByteArray, config);
        QFETCH(int, type);
        // The "no file" row leaves Config.ini absent rather than empty, which tests the default of
        // 0.
        if (!config.isEmpty()) writeConfig(config);
        CZigenDlg dlg(requested);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.ChartType(), type);
        auto* list = dlg.findChild<QComboBox*>();
        QCOMPARE(list->currentIndex(), type);
        QCOMPARE(list->currentText(), type == 0 ? u"五笔86版"_s : u"五笔98版"_s);
        QCOMPARE(shown(dlg).copy(ChartArea), topHalf(type));
    }

    void windowLayout()
    {
        CZigenDlg dlg(0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.size(), QSize(684, 287));
        auto* list = dlg.findChild<QComboBox*>();
        QCOMPARE(list->geometry().topLeft(), QPoint(11, 11));
        QCOMPARE(list->width(), 86);
        QVERIFY(list->geometry().bottom() < ChartArea.top());
        QVERIFY(list->hasFocus());

        // Everything outside the chart and the list is white.
        const QImage all = shown(dlg);
        QVERIFY(allWhite(all.copy(0, 0, 684, 10)));
        // QRect::bottom() is the last row inside, 40 + 229 - 1 = 268, so this strip starts at 269
        // and is 287 - 268 - 1 = 18 rows high.
        QVERIFY(allWhite(all.copy(0, ChartArea.bottom() + 1, 684, 287 - ChartArea.bottom() - 1)));
        // Likewise right() is 670, which leaves columns 671 to 683, 13 wide, beside the chart.
        QVERIFY(allWhite(all.copy(ChartArea.right() + 1, 40, 684 - ChartArea.right() - 1, 229)));

        list->showPopup();
        QAbstractItemView* view = list->view();
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->visualRect(view->model()->index(1, 0)).height(), 15);
        list->hidePopup();
    }

    void keyboardSwitchesTheChart()
    {
        CZigenDlg dlg(0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* list = dlg.findChild<QComboBox*>();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(dlg.ChartType(), 1);
        QCOMPARE(shown(dlg).copy(ChartArea), topHalf(1));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(dlg.ChartType(), 0);
        QCOMPARE(shown(dlg).copy(ChartArea), topHalf(0));
    }

    // An unknown saved type is kept as it is: no list entry is selected and no chart is drawn, yet
    // closing must leave 5 in the file, not the list's -1.
    void savedTypeOutsideTheListShowsNoChart()
    {
        writeConfig("[Users]\nZigenType=5\n");
        CZigenDlg dlg(-1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.ChartType(), 5);
        QCOMPARE(dlg.findChild<QComboBox*>()->currentIndex(), -1);
        QVERIFY(allWhite(shown(dlg).copy(ChartArea)));
        dlg.reject();
        QCOMPARE(ZigenSettings::Load(configPath()).zigenType, 5);
    }

    void positionSavedAndRestored()
    {
        // A place off the screen (another screen's, another scale's) is
        // brought wholly onto it, at the nearest place.
        writeConfig("[ZigenWnd]\nLeft=-100\nTop=2000\n");
        {
            CZigenDlg dlg(1);
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            // Checked before show(), so the constructor does the clamping. The + 1 makes up for
            // bottom() being the last row inside: with 600 available rows from 0, a 287 high
            // window lands at 313. Top=2000 needs a screen short enough for that to be out of
            // range.
            QCOMPARE(dlg.pos(), QPoint(screen.left(), screen.bottom() + 1 - dlg.height()));
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            dlg.move(40, 50);
            QTest::keyClick(&dlg, Qt::Key_Escape);
            QVERIFY(!dlg.isVisible());
        }
        const ZigenSettings s = ZigenSettings::Load(configPath());
        // The file had no ZigenType, so this 1 can only come from the type the dialog was opened
        // with.
        QCOMPARE(s.zigenType, 1);
        QCOMPARE(s.left, std::optional<int>(40));
        QCOMPARE(s.top, std::optional<int>(50));
    }

    void centredWithoutSavedPosition()
    {
        CZigenDlg dlg(-1);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // Centring uses the full screen, not the available area: 1920 x 1080 gives (618, 396), the
        // odd half pixel being dropped.
        QCOMPARE(dlg.pos(), QPoint((screen.width() - 684) / 2, (screen.height() - 287) / 2));
        QCOMPARE(dlg.ChartType(), 0);
    }

    // Closing while minimised still saves the new chart type, but the position stays at the stored
    // 30, 60; even the move to 300, 300 is not recorded.
    void closingMinimisedKeepsThePosition()
    {
        writeConfig("[Users]\nZigenType=0\n[ZigenWnd]\nLeft=30\nTop=60\n");
        CZigenDlg dlg(-1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(dlg.findChild<QComboBox*>(), Qt::Key_Down);
        dlg.move(300, 300);
        dlg.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(dlg.isMinimized());
        dlg.close();
        const ZigenSettings s = ZigenSettings::Load(configPath());
        QCOMPARE(s.zigenType, 1);
        QCOMPARE(s.left, std::optional<int>(30));
        QCOMPARE(s.top, std::optional<int>(60));
    }

    void minimisedWindowShowsTheIcon()
    {
        CZigenDlg dlg(0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(dlg.isMinimized());
        // A grab includes child widgets, so the list is hidden to leave only what the dialog
        // itself paints.
        dlg.findChild<QComboBox*>()->hide();
        const QImage all = shown(dlg);
        const QImage icon = dlg.windowIcon().pixmap(32, 32).toImage();
        const QPoint at((684 - 32) / 2, (287 - 32) / 2);
        // The icon's opaque centre pixel lands in the middle; the chart is gone.
        QCOMPARE(all.pixel(at + QPoint(16, 16)), icon.pixel(16, 16) | 0xFF000000u);
        // Were this pixel white, the comparison above would also pass on a blank window.
        QVERIFY(icon.pixel(16, 16) != qRgb(255, 255, 255));
        // This corner spans x 10 to 209 and y 40 to 99, clear of the icon, which starts at (326,
        // 127).
        QVERIFY(allWhite(all.copy(ChartArea.left(), ChartArea.top(), 200, 60)));
    }

    void aboutFromTheWindowMenu()
    {
        CZigenDlg dlg(0);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QString title, version;
        bool menuHadItem = false;
        // Queued before the key press because a menu or modal dialog may run its own event loop
        // and hold up the code after it. If no menu appears, the flag stays false and the wait
        // below fails.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                menuHadItem = menuHadItem || a->text() == u"关于 Zigen(&A)..."_s;
            // Queued before A is pressed for the same reason: it must run while the about box is
            // open, and its Escape is what closes the box.
            QTimer::singleShot(0, this, [&] {
                QWidget* about = QApplication::activeModalWidget();
                if (!about) return;
                title = about->windowTitle();
                if (auto* label = about->findChild<QLabel*>(u"version"_s)) version = label->text();
                QTest::keyClick(about, Qt::Key_Escape);
            });
            QTest::keyClick(menu, Qt::Key_A);
        });
        QTest::keyClick(&dlg, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menuHadItem);
        QTRY_COMPARE(title, u"关于 Zigen"_s);
        QCOMPARE(version, u"Zigen 1.0 版"_s);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The Escape must close only the about box, not the dialog beneath it.
        QVERIFY(dlg.isVisible());
    }
};

QTEST_MAIN(TestZigenDlg)
#include "tst_czigendlg.moc"
