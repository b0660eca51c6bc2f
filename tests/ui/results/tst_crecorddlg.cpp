/*
 * Checks how stored test records are turned into the rows of the record list, and how the dialog
 * around that list chooses and switches record types. Most tests write a binary blob or a number
 * into a profile store, build the list or dialog on that store, and compare its records, colours
 * or texts. The store is shared, but init points it at a freshly removed file, so tests do not see
 * each other's records. Data has to be in the store before the list or dialog that reads it is set
 * up.
 */
#include "lessons/lessoncategory.h"
#include "results/creclistctrl.h"
#include "results/crecorddlg.h"
#include "settings/profilestore.h"
#include "support/contrast.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The start is an OLE date, counted in days. The fixed 3725 seconds are 1 hour, 2 minutes and 5
// seconds, which cellTexts expects as "01:02:05".
TestRecord record(quint16 speed, double start, float accuracy = 99.5f)
{
    TestRecord r;
    r.speed = r.speedAgain = speed;
    r.accuracy = accuracy;
    r.characters = 100;
    r.seconds = 3725;
    r.startTime = start;
    return r;
}

} // namespace

class TestRecordDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ProfileStore store;

private Q_SLOTS:
    void init()
    {
        // The file goes first, so that the store starts each test and data row without saved
        // values.
        QFile::remove(dir.filePath(u"tom.tcfg"_s));
        store.SetFile(dir.filePath(u"tom.tcfg"_s));
    }

    void cellTexts()
    {
        TestRecord r = record(123, ToOleDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), 100.0f);
        // Row indexes start at 0 while the first column counts from 1. A whole accuracy is shown
        // without decimals, so 100.0f becomes "100".
        QCOMPARE(CRecListCtrl::CellTexts(r, 0),
                 QStringList({u"1"_s, u"123"_s, u"100"_s, u"100"_s, u"01:02:05"_s,
                              u"2026-01-02 03:04:05"_s}));
        r.accuracy = 0;
        QCOMPARE(CRecListCtrl::CellTexts(r, 9)[2], u"0"_s);
        r.accuracy = 98.5f;
        QCOMPARE(CRecListCtrl::CellTexts(r, 9)[2], u"98.5"_s);
    }

    void blobLengths_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("shown");
        QTest::newRow("250 bytes") << 250 << 10;
        // A tail shorter than one record is dropped: 30 bytes hold one record and a remainder, and
        // 23 bytes hold none.
        QTest::newRow("30 bytes") << 30 << 1;
        QTest::newRow("23 bytes") << 23 << 0;
    }

    void blobLengths()
    {
        QFETCH(int, bytes);
        QList<TestRecord> many;
        // Eleven records make a blob longer than the largest cut of 250 bytes, so left() really
        // shortens it in each row.
        for (int i = 0; i < 11; ++i)
            many.append(record(quint16(200 - i), 46000 + i));
        QByteArray blob;
        for (const TestRecord& r : many) {
            char raw[TestRecord::Size];
            r.WriteTo(raw);
            blob.append(raw, TestRecord::Size);
        }
        QVERIFY(store.WriteProfileBinary(u"EngTest", u"RecordData", blob.left(bytes)));
        CRecListCtrl list(store);
        list.SetRecordType(u"EngTest"_s);
        QTEST(int(list.Records().size()), "shown");
    }

    // No cell is cut: the widest text each column shows fits inside it.
    void cellsFitTheirColumns()
    {
        // 65535 is the largest speed a quint16 can hold, and the other values are chosen to give
        // long texts, such as 99:59:59 for the time.
        TestRecord widest =
            record(65535, ToOleDate(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58))), 99.99f);
        widest.characters = 9999999;
        widest.seconds = 99 * 3600 + 59 * 60 + 59;
        CRecordDlg dlg(store, RecordType::Chinese);
        const CRecListCtrl* list = dlg.List();
        const QFontMetrics metrics(list->font(), list);
        // Row index 9 gives the two-digit number "10" in the first column.
        const QStringList texts = CRecListCtrl::CellTexts(widest, 9);
        int total = 0;
        for (int c = 0; c < texts.size(); ++c) {
            QVERIFY2(metrics.horizontalAdvance(texts[c]) < list->ColumnWidth(c),
                     qPrintable(texts[c]));
            total += list->ColumnWidth(c);
        }
        // The columns must add up to exactly the width of the list, so widening one means changing
        // the list or another column too.
        QCOMPARE(list->width(), total);
    }

    // "类别:" stands on the white page: dark text under a dark palette too.
    void readableUnderADarkPalette()
    {
        // Declared before the dialog so that it is in force while the dialog is built, and is
        // destroyed after it.
        const DarkPaletteScope dark;
        CRecordDlg dlg(store, RecordType::Chinese);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QString unreadable = UnreadableText(dlg);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    }

    void latestRecordIsMarked()
    {
        // The second row started last; the third within half a second of it
        // counts as equal and, lying later in the table, wins.
        const double t = 46000.5;
        // Start times count in days: t - 1 is a day earlier, and 0.2 / 86400 is a fifth of a
        // second.
        QByteArray blob = WriteTestRecords(
            {record(300, t - 1), record(200, t), record(100, t + 0.2 / 86400), record(50, t - 2)});
        QVERIFY(store.WriteProfileBinary(u"ChiTest", u"RecordData", blob));
        CRecordDlg dlg(store, RecordType::Chinese);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CRecListCtrl* list = dlg.List();
        QCOMPARE(list->Records().size(), 4);
        QCOMPARE(list->LatestRow(), 2);
        const QImage img = list->grab().toImage();
        // Integer division gives 12 + 4 = 16. The header takes the first 25 pixels, so row r
        // starts at y = 25 * (r + 1), and row 2 is sampled at y = 80.
        const int markX = (50 - 25) / 2 + 4;
        const auto at = [&img](int x, int y) { return QColor(img.pixel(x, y)); };
        QCOMPARE(at(5, 5), CRecListCtrl::HeaderColour);
        QCOMPARE(at(markX + 1, 25 * 3 + 5), QColor(255, 0, 0));          // row 2: the mark
        QCOMPARE(at(markX + 1, 25 * 2 + 5), CRecListCtrl::StripeColour); // row 1: striped, no mark
        QCOMPARE(at(markX + 1, 25 * 4 + 5), CRecListCtrl::StripeColour);
        QCOMPARE(at(300, 25 * 3 + 2), QColor(Qt::white));
        // This point, y = 152, is where row 5 would be. Odd rows are striped, so white here shows
        // that striping stops with the records.
        QCOMPARE(at(300, 25 * 6 + 2), QColor(Qt::white)); // below the last record
    }

    void typeFollowsTheCategoryAndIsSaved()
    {
        QVERIFY(store.WriteProfileInt(u"RecordType", u"RecordType", 2));
        // The English and Chinese test categories decide the type themselves, even though 2 is
        // stored.
        QCOMPARE(CRecordDlg::InitialRecordType(store, CatEngTest), RecordType::English);
        QCOMPARE(CRecordDlg::InitialRecordType(store, CatChiTest), RecordType::Chinese);
        QCOMPARE(CRecordDlg::InitialRecordType(store, CatBaseKey), RecordType::Other);

        CRecordDlg dlg(store, CRecordDlg::InitialRecordType(store, CatEngTest));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.List()->RecordType(), u"EngTest"_s);
        // The type box has the focus on opening, so one press of Down moves from English to the
        // next type and the list must follow at once.
        QCOMPARE(QApplication::focusWidget(), dlg.TypeBox());
        QTest::keyClick(dlg.TypeBox(), Qt::Key_Down);
        QCOMPARE(dlg.List()->RecordType(), u"OtherTest"_s);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(store.GetProfileInt(u"RecordType", u"RecordType", -1), 2);
    }
};

QTEST_MAIN(TestRecordDlg)
#include "tst_crecorddlg.moc"
