// The statistics window on the fixture statistics, offscreen, under real
// key events: what its charts, tables and keyboards hold for each range.

#include "common/checkedfile.h"
#include "common/fonts.h"
#include "dict/ccodedict.h"
#include "stats/ckeyheatmap.h"
#include "stats/cstatsdlg.h"
#include "stats/statsstore.h"
#include "support/answeringboxes.h"
#include "support/filebytes.h"
#include "support/manualclock.h"
#include "support/statsfixture.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// One dictionary for the whole run, loaded at the first call. A failed load is tried again at the
// next call; initTestCase() checks the result, so the cases can count on it being loaded.
CCodeDict& wubi86()
{
    static CCodeDict dict;
    if (!dict.IsLoaded()) dict.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat"));
    return dict;
}

// "MM-dd=value" of every point.
QString points(const QXYSeries* series)
{
    // x is a moment in milliseconds since the epoch, shown here as a day in local time.
    QStringList texts;
    for (const QPointF& p : series->points())
        texts << u"%1=%2"_s.arg(QDateTime::fromMSecsSinceEpoch(qint64(p.x())).toString(u"MM-dd"_s))
                     .arg(p.y(), 0, 'f', 2);
    return texts.join(u' ');
}

// Null if the chart has no series at this index or it is not an XY series. points() does not check
// for that, so its callers need a chart that has the series.
QXYSeries* seriesOf(const QChartView* view, int index)
{
    return qobject_cast<QXYSeries*>(view->chart()->series().value(index));
}

// The practice-time bars of days practised, "MM-dd=minutes"; the axis names
// at most CStatsDlg::DayLabelsShown of the days, each at its own bar.
QString bars(const CStatsDlg& dlg)
{
    // A chart that breaks one of the rules gives a text in brackets instead of the bars, so a
    // failing QCOMPARE prints the reason.
    const auto* view = dlg.findChild<QChartView*>(u"minutes"_s);
    const auto* series = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
    auto* axis = qobject_cast<QCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    if (!series || !axis) return u"(no bars)"_s;
    const QBarSet* set = series->barSets().value(0);
    // Bar n is centred on n, so the axis has to end half a bar after the last: 6.5 for seven days.
    if (dlg.PracticeDays().size() != set->count() || axis->max() != set->count() - 0.5)
        return u"(days and bars differ)"_s;
    const QStringList labels = axis->categoriesLabels();
    if (labels.size() > CStatsDlg::DayLabelsShown || labels.isEmpty())
        return u"(%1 labels)"_s.arg(labels.size());
    for (const QString& label : labels) {
        // A label's end value is the number of the bar it names. A number beyond the days yields
        // an invalid date, whose text is empty, and so counts as a mismatch too.
        const int at = int(axis->endValue(label));
        if (dlg.PracticeDays().value(at).toString(u"MM-dd"_s) != label)
            return u"(%1 at bar %2)"_s.arg(label).arg(at);
    }
    QStringList texts;
    // Days without practice are left out of the text but remain in the count in front of it: "7
    // days:" may be followed by three values.
    for (int i = 0; i < set->count(); ++i)
        if (set->at(i) != 0)
            texts << u"%1=%2"_s.arg(dlg.PracticeDays()[i].toString(u"MM-dd"_s))
                         .arg(set->at(i), 0, 'f', 2);
    return u"%1 days: "_s.arg(set->count()) + texts.join(u' ');
}

// The cells of a row joined by "|". A cell without an item reads as empty, so the columns after it
// keep their places.
QString row(const QTableWidget* table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells.join(u'|');
}

// The cells of a column from top to bottom, which is the order of the list. Unlike row(), this
// needs an item in each row of the column.
QString column(const QTableWidget* table, int c)
{
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r)
        cells << table->item(r, c)->text();
    return cells.join(u' ');
}

} // namespace

// The fixture statistics are written once in initTestCase() and then read by the cases; a case
// that needs other data makes its own store in another file of the same temporary folder. There is
// no init() here, so what a case sets in boxes stays for the next one unless it is reset.
class TestCStatsDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ManualClock clock; // Sunday 2016-05-01
    AnsweringBoxes boxes;
    // Declared after dir and therefore destroyed before it, so the store is gone when the folder
    // with its file is removed.
    std::unique_ptr<StatsStore> store;

private Q_SLOTS:
    void initTestCase()
    {
        RegisterFontSubstitutions();
        QVERIFY2(wubi86().IsLoaded(), "winwb86U.dat must be built into the program folder");
        store = std::make_unique<StatsStore>(dir.filePath(u"统计.db"_s));
        QVERIFY2(StatsFixture::Write(*store), qPrintable(store->Error()));
        // The ranges count back from the clock's day, so the dates expected below hold only while
        // the clock and the fixture agree on today.
        QCOMPARE(clock.Now().date(), StatsFixture::Today());
    }

    void charts_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("accuracy");
        QTest::addColumn<QString>("weekSpeed");
        QTest::addColumn<QString>("weekAccuracy");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("summary");

        // Seven days ending on Sunday 05-01 begin on Monday 04-25, hence a single weekly point,
        // dated by its Monday. Its speed is characters over minutes, not the mean of the daily
        // speeds: (114 * 1 + 95 * 3 + 147 * 1) / 5 = 109.20, where the plain mean would be 118.67.
        QTest::newRow("7 days") << int(CStatsDlg::LastWeek)
                                << u"04-26=114.00 04-28=95.00 05-01=147.00"_s
                                << u"04-26=95.12 04-28=95.00 05-01=98.00"_s << u"04-25=109.20"_s
                                << u"04-25=95.81"_s << u"7 days: 04-26=1.00 04-28=3.00 05-01=1.00"_s
                                << u"练习 4 次，共 5 分钟，平均速度 109 字符/分，正确率 95.8 %"_s;
        // This range reaches back to 04-02, so 04-10 comes in and 03-15 stays out. The two minutes
        // at 90 make the summary (546 + 180) / 7 = 103.7, shown as 104.
        QTest::newRow("30 days") << int(CStatsDlg::LastMonth)
                                 << u"04-10=90.00 04-26=114.00 04-28=95.00 05-01=147.00"_s
                                 << u"04-10=90.00 04-26=95.12 04-28=95.00 05-01=98.00"_s
                                 << u"04-04=90.00 04-25=109.20"_s << u"04-04=90.00 04-25=95.81"_s
                                 << u"30 days: 04-10=2.00 04-26=1.00 04-28=3.00 05-01=1.00"_s
                                 << u"练习 5 次，共 7 分钟，平均速度 104 字符/分，正确率 94.3 %"_s;
        // All time lists the days practised only.
        QTest::newRow("all") << int(CStatsDlg::AllTime)
                             << u"03-15=45.00 04-10=90.00 04-26=114.00 04-28=95.00 05-01=147.00"_s
                             << u"03-15=90.00 04-10=90.00 04-26=95.12 04-28=95.00 05-01=98.00"_s
                             << u"03-14=45.00 04-04=90.00 04-25=109.20"_s
                             << u"03-14=90.00 04-04=90.00 04-25=95.81"_s
                             << u"5 days: 03-15=2.00 04-10=2.00 04-26=1.00 04-28=3.00 05-01=1.00"_s
                             << u"练习 6 次，共 9 分钟，平均速度 91 字符/分，正确率 93.8 %"_s;
    }
    void charts()
    {
        QFETCH(int, range);
        QFETCH(QString, speed);
        QFETCH(QString, accuracy);
        QFETCH(QString, weekSpeed);
        QFETCH(QString, weekAccuracy);
        QFETCH(QString, minutes);
        QFETCH(QString, summary);

        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        // Rebuilds the charts before it returns, so they can be read straight away without running
        // the event loop, and without showing the window.
        dlg.SetRange(range);
        QVERIFY(!dlg.ShowsEmptyState());
        const auto* daily = dlg.findChild<QChartView*>(u"daily"_s);
        const auto* weekly = dlg.findChild<QChartView*>(u"weekly"_s);
        QVERIFY(daily && weekly);
        // In both charts series 0 is the speed and series 1 the accuracy; the weekly checks below
        // rely on the same order.
        QCOMPARE(seriesOf(daily, 0)->name(), u"速度(字符/分)"_s);
        QCOMPARE(points(seriesOf(daily, 0)), speed);
        QCOMPARE(seriesOf(daily, 1)->name(), u"正确率(%)"_s);
        QCOMPARE(points(seriesOf(daily, 1)), accuracy);
        QCOMPARE(points(seriesOf(weekly, 0)), weekSpeed);
        QCOMPARE(points(seriesOf(weekly, 1)), weekAccuracy);
        QCOMPARE(bars(dlg), minutes);
        QCOMPARE(dlg.findChild<QLabel*>(u"summary"_s)->text(), summary);
    }

    void weakCharactersWithCodes()
    {
        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        dlg.SetRange(CStatsDlg::AllTime);
        const auto* slowest = dlg.findChild<QTableWidget*>(u"slowest"_s);
        const auto* missed = dlg.findChild<QTableWidget*>(u"missed"_s);
        // Ordered by the mean time, longest first. The columns are character, code, mean seconds
        // and count.
        QCOMPARE(column(slowest, 0), u"人 国 中 5 的 s x a 空格"_s);
        QCOMPARE(row(slowest, 0), u"人|w|3.43|7"_s);
        QCOMPARE(row(slowest, 2), u"中|k|1.50|20"_s);
        // A plain key has no code, so its cell is empty. The time is total over count: 12000 ms
        // over 40 gives 0.30.
        QCOMPARE(row(slowest, 5), u"s||0.30|40"_s);
        // Ordered by the number of misses, not by their share. For 中 that is 5 misses in 20, or 25
        // %. Characters without a miss, such as 的 and Space, are not listed.
        QCOMPARE(column(missed, 0), u"人 s 中 x 国 a 5"_s);
        QCOMPARE(row(missed, 0), u"人|w|7|100 %"_s);
        QCOMPARE(row(missed, 2), u"中|k|5|25 %"_s);

        // A week has fewer; without a dictionary there are no codes.
        CStatsDlg week(*store, nullptr, clock, boxes);
        week.SetRange(CStatsDlg::LastWeek);
        const auto* few = week.findChild<QTableWidget*>(u"slowest"_s);
        QCOMPARE(column(few, 0), u"国 中 5 的 s a 空格"_s);
        // The empty second cell is the code, which cannot be looked up without a dictionary.
        QCOMPARE(row(few, 0), u"国||3.00|4"_s);
    }

    // "练习这些字" hands over the Chinese characters of both lists, each once
    // in their order; the window closes when the program took them. Without
    // a taker the button is not there.
    void practiseTheseCharacters()
    {
        // No SetPractise() on this one, so its button has nobody to hand the characters to.
        CStatsDlg plain(*store, nullptr, clock, boxes);
        QPushButton* button = nullptr;
        for (QPushButton* b : plain.findChildren<QPushButton*>())
            if (b->text() == u"练习这些字(&P)"_s) button = b;
        QVERIFY(button);
        // isHidden() and not !isVisible(): this window is never shown, so its widgets are all
        // invisible whether hidden on purpose or not.
        QVERIFY(button->isHidden());

        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        dlg.SetRange(CStatsDlg::AllTime);
        QStringList handed;
        bool take = false;
        // Stands in for the program: notes what it is handed and returns take. False means the
        // characters were refused, and the window has to stay open.
        dlg.SetPractise([&](StatisticsPractice what, const QString& chars) {
            if (what == StatisticsPractice::Chars) handed << chars;
            return take;
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::AltModifier); // 薄弱的字
        // Of the slowest, 人 国 中 5 的 s x a and Space, the Chinese characters remain in their order.
        // The missed list adds none, as 人, 中 and 国 are there already.
        QCOMPARE(dlg.ShownChars(), u"人国中的"_s);
        // A mnemonic clicks its button a moment later.
        QTest::keyClick(&dlg, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(handed, QStringList{u"人国中的"_s});
        QVERIFY(dlg.isVisible());
        take = true;
        QTest::keyClick(&dlg, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(!dlg.isVisible());
        // Handed over twice: once refused, once taken.
        QCOMPARE(handed.size(), 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        // In the last 7 days 人 is timed too seldom to be among the slowest,
        // but it is missed: it comes after them.
        CStatsDlg week(*store, nullptr, clock, boxes);
        week.SetRange(CStatsDlg::LastWeek);
        // 国, 中 and 的 come from the slowest list, 人 from the missed one.
        QCOMPARE(week.ShownChars(), u"国中的人"_s);
    }

    // Keys per character day by day, and the characters typed with more
    // keys than their shortest code, whose button hands them over; without
    // any input-method keys the chart gives way to a note.
    void shortCodesTab()
    {
        // A store of its own in a separate file, so the shared fixture keeps its lack of
        // input-method keys, which the end of this case needs.
        StatsStore keyed(dir.filePath(u"简码.db"_s));
        QList<StatsBatch> b(2);
        // Builds a count for characters typed by code: how many, the keys they took together, and
        // how many of them took more keys than needed. The rest is filler, no misses and one
        // second a character.
        const auto count = [](qint64 coded, qint64 keys, qint64 longWay) {
            StatsCount c{coded, 0, coded, coded * 1000};
            c.coded = coded;
            c.codeKeys = keys;
            c.longWay = longWay;
            return c;
        };
        // The first day has 8 + 4 + 4 = 16 keys for 2 + 2 + 1 = 5 characters, so 3.20 keys a
        // character. The second has 2 + 4 = 6 keys for 3 characters, so 2.00.
        b[0].run = StatsFixture::Run(QDate(2016, 4, 30), 9, 0, 8, 5, 0, 60);
        b[0].chars[u'国'] = count(2, 8, 2);
        b[0].chars[u'中'] = count(2, 4, 0);
        b[0].chars[u'经'] = count(1, 4, 1);
        b[1].run = StatsFixture::Run(QDate(2016, 5, 1), 9, 0, 8, 3, 0, 60);
        b[1].chars[u'国'] = count(1, 2, 0);
        b[1].chars[u'人'] = count(2, 4, 0);
        QVERIFY(keyed.Write(b));

        CStatsDlg dlg(keyed, &wubi86(), clock, boxes);
        QStringList handed;
        dlg.SetPractise([&handed](StatisticsPractice what, const QString& chars) {
            // The same callback serves both practice buttons, and the first argument tells them
            // apart; this case records the short-code one alone.
            if (what == StatisticsPractice::ShortCodes) handed << chars;
            return true;
        });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_J, Qt::AltModifier);
        const auto* chart = dlg.findChild<QChartView*>(u"keysPerChar"_s);
        QVERIFY(chart->isVisible());
        QCOMPARE(points(seriesOf(chart, 0)), u"04-30=3.20 05-01=2.00"_s);
        // Keys are whole: a tick on each of 0 to 4.
        const auto* keysAxis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical)[0]);
        QCOMPARE(keysAxis->labelFormat(), u"%d"_s);
        QCOMPARE(keysAxis->max(), 4.0);
        QCOMPARE(keysAxis->tickCount(), 5);
        const auto* table = dlg.findChild<QTableWidget*>(u"longway"_s);
        // 中 and 人 have no long way counted, so two of the four characters are listed.
        QCOMPARE(table->rowCount(), 2);
        // The third column counts the long ways, the last is the mean number of keys over both
        // days: for 国 (8 + 2) / (2 + 1) = 3.3, for 经 4 / 1 = 4.0.
        QCOMPARE(row(table, 0), u"国|l|2|3.3"_s);
        QCOMPARE(row(table, 1), u"经|x|1|4.0"_s);
        QCOMPARE(dlg.LongWayChars(), u"国经"_s);
        QTest::keyClick(&dlg, Qt::Key_L, Qt::AltModifier);
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(handed, QStringList{u"国经"_s});

        CStatsDlg plain(*store, &wubi86(), clock, boxes);
        plain.show();
        QVERIFY(QTest::qWaitForWindowActive(&plain));
        QTest::keyClick(&plain, Qt::Key_J, Qt::AltModifier);
        // The tab itself is open now, so an invisible chart means it was hidden on purpose.
        QVERIFY(!plain.findChild<QChartView*>(u"keysPerChar"_s)->isVisible());
        QCOMPARE(plain.findChild<QTableWidget*>(u"longway"_s)->rowCount(), 0);
    }

    void missedKeysOnTheKeyboard()
    {
        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        // A fixed size, because colours are read below at points inside single keys.
        dlg.resize(900, 640);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(&dlg, Qt::Key_K, Qt::AltModifier);
        auto* tabs = dlg.findChild<QTabWidget*>();
        QCOMPARE(tabs->tabText(tabs->currentIndex()), u"薄弱键位(&K)"_s);
        auto* keyboard = dlg.findChild<CKeyHeatMap*>(u"keyboard"_s);
        auto* keypad = dlg.findChild<CKeyHeatMap*>(u"keypad"_s);
        QTRY_VERIFY(keyboard->isVisible() && keypad->isVisible());
        QCOMPARE(keyboard->CountOf(u's'), (StatsCount{40, 6, 40, 12000}));
        // The digit 5 was typed on the keypad. The two keyboards count apart, so the key of the
        // same character on the main one stays at zero.
        QCOMPARE(keyboard->CountOf(u'5'), StatsCount{});
        QCOMPARE(keypad->CountOf(u'5'), (StatsCount{3, 1, 3, 1500}));

        const QImage shot = keyboard->grab().toImage();
        // Takes the colour a little up and left of the key's centre. KeyRect() is in widget
        // coordinates, which match the pixels of the grabbed picture as long as the device pixel
        // ratio is 1.
        const auto at = [&](char16_t key) {
            return shot.pixelColor(keyboard->KeyRect(key).center().toPoint() + QPoint(-6, -6));
        };
        const QColor s = at(u's'), a = at(u'a'), space = at(u' '), q = at(u'q');
        // s is missed most: the reddest; a less; Space met without a miss: green.
        QVERIFY2(s.red() > s.green() + 120, qPrintable(s.name()));
        QVERIFY2(a.red() > a.green() && a.green() > s.green() + 40, qPrintable(a.name()));
        QVERIFY2(space.green() > space.red() + 20, qPrintable(space.name()));
        // A key that was never pressed gets no tint, so its red and green stay close together. The
        // check below asks for the tint directly.
        QVERIFY2(qAbs(q.red() - q.green()) < 30, qPrintable(q.name()));
        QCOMPARE(keyboard->TintOf(u'q'), QColor(Qt::transparent));
    }

    // Everything by keyboard: the range by its mnemonic and arrows, the
    // export by its mnemonic, Esc closes.
    void keyboardOnly()
    {
        const QString file = dir.filePath(u"导出.csv"_s);
        // The path boxes returns in place of a file dialog, so the export runs without anyone
        // choosing.
        boxes.fileToSave = file;
        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The range a new window starts with. It stands just before "all time" in the list, so one
        // Down below reaches that.
        QCOMPARE(dlg.CurrentRange(), int(CStatsDlg::LastMonth));
        QTest::keyClick(&dlg, Qt::Key_R, Qt::AltModifier);
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(focus, dlg.findChild<QComboBox*>());
        QTest::keyClick(focus, Qt::Key_Down);
        QCOMPARE(dlg.CurrentRange(), int(CStatsDlg::AllTime));
        // One point for each of the five days practised.
        QCOMPARE(seriesOf(dlg.findChild<QChartView*>(u"daily"_s), 0)->count(), 5);

        // A mnemonic clicks its button a moment later.
        QTest::keyClick(&dlg, Qt::Key_E, Qt::AltModifier);
        // The click is handled inside the event loop that this wait runs, and the handler ends
        // before the wait returns, so the file is complete when it is opened next.
        QTRY_COMPARE(boxes.saveCaption, u"导出学习统计"_s);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), StatsRunsCsv(store->Runs({})));
        csv.close();

        // No two controls share a mnemonic (one of them would never answer).
        QStringList texts;
        // A label's mnemonic works through its buddy, so labels without one are left out.
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            if (l->buddy()) texts << l->text();
        for (const QPushButton* b : dlg.findChildren<QPushButton*>())
            texts << b->text();
        const auto* tabs = dlg.findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
        QSet<QChar> keys;
        for (const QString& text : std::as_const(texts)) {
            // Each text collected must have a mnemonic: the letter after its first "&". It is
            // compared in upper case, as Alt+p and Alt+P are the same key.
            const qsizetype amp = text.indexOf(u'&');
            QVERIFY2(amp >= 0, qPrintable(text));
            const QChar key = text[amp + 1].toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys.insert(key);
        }
        // The number of controls with a mnemonic, hidden buttons included, since findChildren()
        // does not look at visibility. It has to follow when such a control is added or removed.
        QCOMPARE(keys.size(), 18);
        QTest::keyClick(&dlg, Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(tabs->currentIndex(), 3);

        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void exportOfTheRangeAndItsFailure()
    {
        CStatsDlg dlg(*store, &wubi86(), clock, boxes);
        dlg.SetRange(CStatsDlg::LastWeek);
        boxes.fileToSave = dir.filePath(u"week.csv"_s);
        QVERIFY(dlg.ExportCsv());
        QFile csv(boxes.fileToSave);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The week ending on 05-01 begins on 04-25, so the file must hold the runs from that day
        // on, byte for byte as StatsRunsCsv() writes them.
        QCOMPARE(bytes, StatsRunsCsv(store->Runs(QDate(2016, 4, 25))));
        QCOMPARE(bytes.count("\r\n"), 5); // the header and four runs

        boxes.texts.clear();
        // The folder does not exist, so the file cannot be created; the export must return false
        // and say why in a single message.
        boxes.fileToSave = dir.filePath(u"no such folder/week.csv"_s);
        QVERIFY(!dlg.ExportCsv());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts[0].startsWith(u"无法保存文件"_s));

        // A full disk while replacing the last export: told why, the old
        // file left as it was.
        boxes.texts.clear();
        boxes.fileToSave = dir.filePath(u"week.csv"_s);
        // Makes the write step fail as if the disk were full. 0 lets the other steps go on as
        // usual.
        CheckedFile::SetStepHook([](const QString&, WriteError::Step step) {
            return step == WriteError::Write ? ENOSPC : 0;
        });
        const bool exported = dlg.ExportCsv();
        // The hook is static and would outlive this case. It is removed before the next check
        // because a failing QVERIFY returns at once and would leave it in place for the cases
        // after this one.
        CheckedFile::SetStepHook({});
        QVERIFY(!exported);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(u"磁盘已满"_s), qPrintable(boxes.texts[0]));
        csv.close();
        // Opened again by its path, so this reads the file that is there now and not the one the
        // earlier handle was opened on.
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll(), bytes);

        boxes.texts.clear();
        boxes.fileToSave.clear(); // cancelled
        // A cancelled choice of file is no failure: false, but without a message.
        QVERIFY(!dlg.ExportCsv());
        QVERIFY(boxes.texts.isEmpty());
    }

    // Years of runs: the export shows its progress and its 取消 stops it
    // with no file written, and an earlier export left as it was.
    void longExportShowsProgressAndCancels()
    {
        // In a folder of its own, so that the listing taken below holds nothing from other cases.
        StatsStore many(dir.filePath(u"many/统计.db"_s));
        // Three full pieces and a rest of 17, so the export goes round its loop several times and
        // ends on a partial piece. The runs fall three to a day at 8, 9 and 10 o'clock, which
        // gives them different starts: i = 4 is 2012-01-02 at 9:00.
        QList<StatsBatch> runs(CStatsDlg::ExportPiece * 3 + 17);
        for (qsizetype i = 0; i < runs.size(); ++i)
            runs[i].run = StatsFixture::Run(QDate(2012, 1, 1).addDays(i / 3), 8 + int(i % 3), 0, 8,
                                            100 + i, i % 7, 60);
        QVERIFY2(many.Write(runs), qPrintable(many.Error()));
        CStatsDlg dlg(many, &wubi86(), clock, boxes);
        // The runs begin in 2012, outside the two shorter ranges.
        dlg.SetRange(CStatsDlg::AllTime);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        // Watches the export from inside its loop; cancels when asked to.
        bool cancel = false;
        int shown = 0;
        QTimer watch;
        // With interval 0 it fires whenever events are processed, and so also while the export is
        // busy, provided the export lets events through between its pieces.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* progress = dlg.findChild<QProgressDialog*>();
            if (!progress || !progress->isVisible()) return;
            // Counts the ticks that found the progress window on screen; more than zero proves
            // that it was shown.
            ++shown;
            if (!cancel) return;
            auto* button = progress->findChild<QPushButton*>();
            if (button && button->text() == u"取消"_s) QTest::mouseClick(button, Qt::LeftButton);
        });
        watch.start();

        const QString file = dir.filePath(u"many/all.csv"_s);
        boxes.fileToSave = file;
        boxes.texts.clear();
        QVERIFY(dlg.ExportCsv());
        QVERIFY(shown > 0);
        QVERIFY(boxes.texts.isEmpty());
        // Kept as the earlier export, which the cancelled ones below must not touch.
        const QByteArray whole = ReadFileBytes(file);
        QCOMPARE(whole, StatsRunsCsv(many.Runs({})));
        QCOMPARE(whole.count("\r\n"), runs.size() + 1);

        const auto folder = [&] {
            // Hidden files are listed too, so a temporary file left by a cancelled export would
            // show up.
            return QDir(dir.filePath(u"many"_s)).entryList(QDir::Files | QDir::Hidden);
        };
        const QStringList before = folder();
        // One target exists and one does not. For the first the old bytes must survive; for the
        // second the unchanged listing shows that no file appeared.
        for (const QString& target : {file, dir.filePath(u"many/new.csv"_s)}) {
            cancel = true;
            shown = 0;
            boxes.texts.clear();
            boxes.fileToSave = target;
            QVERIFY(!dlg.ExportCsv());
            QVERIFY(shown > 0);
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts[0].startsWith(u"导出已取消，没有写入文件"_s),
                     qPrintable(boxes.texts[0]));
            QCOMPARE(folder(), before);
            QCOMPARE(ReadFileBytes(file), whole);
            // After a cancel the progress window may be gone or merely hidden; either will do.
            QVERIFY(!dlg.findChild<QProgressDialog*>() ||
                    !dlg.findChild<QProgressDialog*>()->isVisible());
        }
        // boxes is shared and not reset between the cases, so the path is taken back here.
        boxes.fileToSave.clear();
    }

    void newLearnerSeesWhatWillCome()
    {
        StatsStore fresh(dir.filePath(u"new/统计.db"_s));
        CStatsDlg dlg(fresh, &wubi86(), clock, boxes);
        QVERIFY(dlg.ShowsEmptyState());
        QVERIFY(dlg.findChild<QLabel*>(u"empty"_s)->text().startsWith(u"还没有练习记录。"_s));
        QVERIFY(!dlg.findChild<QComboBox*>()->isEnabled());
        const auto buttons = dlg.findChildren<QPushButton*>();
        // With nothing to export the export button is off, while the other buttons stay usable.
        for (const QPushButton* b : buttons)
            QCOMPARE(b->isEnabled(), !b->text().startsWith(u"导出"_s));
    }

    // A file damaged after it opened: the window names the damage above
    // what could still be read, and offers to keep the file aside and start
    // a new one; the learner may say no.
    void damagedFileShowsWhatCouldBeRead_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("slowest");
        // All time is read from the totals the file keeps.
        QTest::newRow("days") << u"days"_s << u"读不出这段时间的练习记录。"_s << 0 << 9;
        // The two tables are read apart, so damage to one leaves the other's part of the window
        // whole. Without days there are no points, yet the nine slowest characters remain; without
        // char_totals the five points and the summary remain and the slowest list is empty.
        QTest::newRow("char_totals")
            << u"char_totals"_s << u"练习 6 次，共 9 分钟，平均速度 91 字符/分，正确率 93.8 %"_s
            << 5 << 0;
    }
    void damagedFileShowsWhatCouldBeRead()
    {
        QFETCH(QString, table);
        QFETCH(QString, summary);
        QFETCH(int, points);
        QFETCH(int, slowest);
        const QString file = dir.filePath(u"damaged-%1/统计.db"_s.arg(table));
        {
            // Lives in a block of its own, so this store is closed before the file is opened again
            // and damaged.
            StatsStore writer(file);
            QVERIFY(StatsFixture::Write(writer));
        }
        // Looked up while the file is still sound, as finding a table's page means reading the
        // file.
        const StatsFixture::TablePage page = StatsFixture::PageOf(file, table);
        StatsStore damaged(file);
        // Opened before the damage is done, so opening succeeds and the fault turns up when the
        // window reads its data.
        QVERIFY(damaged.Open());
        QVERIFY(StatsFixture::Damage(file, page));
        // The bytes after the damage. The file set aside must match them, which shows it was kept
        // as it was and not repaired or rewritten.
        const QByteArray bytes = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        CStatsDlg dlg(damaged, &wubi86(), clock, boxes);
        dlg.SetRange(CStatsDlg::AllTime);
        QVERIFY(!dlg.ShowsEmptyState());
        QVERIFY2(dlg.Problem().contains(u"已损坏"_s), qPrintable(dlg.Problem()));
        const auto* problem = dlg.findChild<QLabel*>(u"problem"_s);
        QVERIFY(!problem->isHidden());
        QCOMPARE(problem->text(), dlg.Problem());
        QCOMPARE(dlg.findChild<QLabel*>(u"summary"_s)->text(), summary);
        QCOMPARE(seriesOf(dlg.findChild<QChartView*>(u"daily"_s), 0)->count(), points);
        QCOMPARE(dlg.findChild<QTableWidget*>(u"slowest"_s)->rowCount(), slowest);
        auto* setAside = dlg.findChild<QPushButton*>(u"setAside"_s);
        QVERIFY(setAside && !setAside->isHidden());

        boxes.texts.clear();
        boxes.answer = QMessageBox::No;
        // On No the file stays in place and the window keeps showing what it could read.
        QVERIFY(!dlg.SetAsideDamagedFile());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(u"不会被删除"_s), qPrintable(boxes.texts[0]));
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!dlg.ShowsEmptyState());

        // By the keyboard: the button's mnemonic, and yes.
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
        // The first text is the question, the second names the place where the file was put.
        QTRY_COMPARE(boxes.texts.size(), 2);
        // The name carries the clock's day, 20160501. What follows it is not fixed here, so only
        // this beginning is compared.
        const QString aside = dir.filePath(u"damaged-%1/统计-已损坏-20160501-"_s.arg(table));
        QVERIFY2(boxes.texts[1].contains(QDir::toNativeSeparators(aside)),
                 qPrintable(boxes.texts[1]));
        const QStringList kept =
            QDir(QFileInfo(file).path()).entryList({u"统计-已损坏-*"_s}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QFile keptFile(QFileInfo(file).dir().filePath(kept[0]));
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);

        // A new file, and a window that says so.
        QVERIFY(dlg.ShowsEmptyState());
        QVERIFY(dlg.findChild<QLabel*>(u"empty"_s)->text().startsWith(u"还没有练习记录。"_s));
        QVERIFY(dlg.Problem().isEmpty());
        QVERIFY(setAside->isHidden());
        QVERIFY(QFileInfo::exists(file));
        boxes.answer = QMessageBox::Yes;
    }

    void lockedFileIsReported()
    {
        // The suite's store still holds this file, so a second store on the same path is turned
        // away even within one process. The window then shows the reason in place of the text for
        // a new learner.
        StatsStore second(store->Path());
        CStatsDlg dlg(second, &wubi86(), clock, boxes);
        QVERIFY(dlg.ShowsEmptyState());
        QVERIFY(dlg.findChild<QLabel*>(u"empty"_s)->text().contains(u"正被另一个程序使用"_s));
    }
};

// Creates the QApplication that the widgets and charts need, then runs the cases in their order of
// declaration.
QTEST_MAIN(TestCStatsDlg)
#include "tst_cstatsdlg.moc"
