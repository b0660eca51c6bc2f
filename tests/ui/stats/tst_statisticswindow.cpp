// The statistics window as the program opens it: from the module
// keywell-statistics, with the program's message boxes.

#include "common/fonts.h"
#include "common/messagebox.h"
#include "common/optionalmodule.h"
#include "stats/statisticswindow.h"
#include "stats/statsstore.h"
#include "support/answeringboxes.h"
#include "support/manualclock.h"
#include "support/nextmodal.h"
#include "support/statsfixture.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt Test runs the two tests in the order they are declared, on one store and one message box
// recorder. The second therefore clears the texts that the first has left.
class TestStatisticsWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ManualClock clock;
    AnsweringBoxes boxes;
    std::unique_ptr<StatsStore> store;

private Q_SLOTS:
    void initTestCase()
    {
        RegisterFontSubstitutions();
        store = std::make_unique<StatsStore>(dir.filePath(u"统计.db"_s));
        QVERIFY(StatsFixture::Write(*store));
        MessageBox::SetCurrent(&boxes);
    }
    // The current message boxes are a pointer to a member of this object, so it is taken back
    // before the object goes.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void missingModuleIsReported()
    {
        // The temporary folder holds the statistics database but no module, so loading has to fail
        // and leave one message.
        SetModuleFolder(dir.path());
        QVERIFY(!ShowStatisticsWindow(*store, nullptr, clock, nullptr));
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].startsWith(u"无法打开学习统计窗口。\n"_s));
        QVERIFY(boxes.texts[0].contains(u"keywell-statistics"_s));
    }

    // The window comes from the module, and its export asks the program's
    // message boxes for the file.
    void opensFromTheModule()
    {
        SetModuleFolder(QStringLiteral(KEYWELL_APP_DIR));
        boxes.texts.clear();
        boxes.fileToSave = dir.filePath(u"导出.csv"_s);
        QString title, summary;
        bool exported = false;
        // Set before the call below, which returns once the handler's Esc has closed the window.
        // Title and summary are copied out while the window still exists.
        onNextModal([&](QWidget* w) {
            title = w->windowTitle();
            summary = w->findChild<QLabel*>(u"summary"_s)->text();
            QTest::keyClick(w, Qt::Key_E, Qt::AltModifier);
            // Waits for the file before Esc, so that the window is not closed in the middle of the
            // export.
            exported = QTest::qWaitFor([&] { return QFile::exists(boxes.fileToSave); });
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(ShowStatisticsWindow(*store, nullptr, clock, nullptr));
        QCOMPARE(title, u"学习统计"_s);
        QCOMPARE(summary, u"练习 5 次，共 7 分钟，平均速度 104 字符/分，正确率 94.3 %"_s);
        QVERIFY(exported);
        QCOMPARE(boxes.saveCaption, u"导出学习统计"_s);
        QFile csv(boxes.fileToSave);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The export must match, byte for byte, what StatsRunsCsv makes of the same runs.
        QCOMPARE(csv.readAll(), StatsRunsCsv(store->Runs(QDate(2016, 4, 2))));
        QVERIFY(boxes.texts.isEmpty());
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statisticswindow.moc"
