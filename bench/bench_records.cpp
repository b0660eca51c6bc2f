// The dialogs at the end of a run, at their largest against a small run:
//  - the records dialog ("用户记录") with each type's block at the format's
//    limit (ten records of the largest values, and a hand-edited block of a
//    megabyte beyond them), against one record;
//  - the test-finished dialog with the speed curve of a 100 KB run (100,000
//    characters at 60 a minute: 100,000 samples), against a 1 KB run;
//  - the collection dialog with the wrong Chinese characters of that run
//    typed with every other character wrong (50,000), against 1 KB.
// Times are wall-clock milliseconds from making the dialog to its first paint
// (median of a few runs). Target: each under 100 ms.
#include "common/fonts.h"
#include "results/ccollectdlg.h"
#include "results/crecorddlg.h"
#include "results/ctestoverdlg.h"
#include "results/testoverinfo.h"
#include "results/testrecord.h"
#include "results/wrongchars.h"
#include "settings/profilestore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int Repeats = 7;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Making, showing and painting the dialog `make` returns.
double timeToPaint(const std::function<QDialog*()>& make)
{
    std::vector<double> times;
    // The first run loads the fonts, which a session has done before.
    for (int r = -1; r < Repeats; ++r) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<QDialog> dlg(make());
        dlg->show();
        QApplication::processEvents();
        QImage image(dlg->size(), QImage::Format_RGB32);
        dlg->render(&image);
        if (r >= 0) times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

QByteArray recordBlock(int count, bool padded)
{
    QList<TestRecord> records;
    for (int i = 0; i < count; ++i) {
        TestRecord r;
        r.speed = r.speedAgain = quint16(std::numeric_limits<quint16>::max() - i);
        r.accuracy = 100.0f;
        r.characters = std::numeric_limits<quint32>::max();
        r.seconds = std::numeric_limits<quint32>::max();
        r.startTime = 2958465.99999; // 9999-12-31 23:59:59
        records.append(r);
    }
    QByteArray block = WriteTestRecords(records);
    if (padded) block.append(QByteArray(1 << 20, '\x7f'));
    return block;
}

void writeRecords(ProfileStore& store, int count, bool padded)
{
    for (const char16_t* section : {u"ChiTest", u"EngTest", u"OtherTest"})
        store.WriteProfileBinary(QStringView(section), u"RecordData", recordBlock(count, padded));
}

TestOverInfo runOf(qsizetype characters, QString* collected)
{
    TestOverInfo info;
    info.isTest = true;
    info.chineseText = true;
    // One sample a second at 60 characters a minute, wavering.
    const qsizetype seconds = characters;
    info.speedSamples.reserve(seconds);
    info.speedSamples.append(0);
    for (qsizetype i = 1; i < seconds; ++i)
        info.speedSamples.append(quint16(40 + (i * 7919) % 50));
    info.bestSpeed = 89;
    info.speedText = u"60 字符/分"_s;
    info.accuracyText = u"50 %"_s;
    info.backspaceText = u"0"_s;
    // Every other character typed wrong.
    const QString piece = u"今天的天气很好我们一起去公园散步"_s;
    std::vector<CHARDATA> cells(static_cast<size_t>(characters));
    for (qsizetype i = 0; i < characters; ++i) {
        cells[size_t(i)].target = piece[i % piece.size()].unicode();
        cells[size_t(i)].typed = i % 2 ? u'x' : cells[size_t(i)].target;
    }
    *collected = CollectWrongChars(cells.data(), cells.data() + cells.size());
    info.wrongChineseCount = quint32(collected->size());
    const QString all = *collected;
    info.collectWrongChars = [all] { return all; };
    info.wrongCharFolder = u"Users\\bench\\错字收集\\"_s;
    return info;
}

void printRow(const char* name, double small, double large)
{
    std::printf("%-44s %8.2f ms %8.2f ms  %5.2fx  (target: under 100 ms)\n", name, small, large,
                large / std::max(small, 1e-3));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    QTemporaryDir dir;
    ProfileStore store;
    store.SetFile(dir.filePath(u"bench.tcfg"_s));
    const CCollectDlg::Dictionaries none;

    writeRecords(store, 1, false);
    const double recordsOne =
        timeToPaint([&] { return new CRecordDlg(store, RecordType::Chinese); });
    writeRecords(store, TestRecord::MaxStored, true);
    const double recordsFull =
        timeToPaint([&] { return new CRecordDlg(store, RecordType::Chinese); });

    QString smallCollected, largeCollected;
    const TestOverInfo small = runOf(1000, &smallCollected);
    const TestOverInfo large = runOf(100000, &largeCollected);
    const double overSmall = timeToPaint([&] { return new CTestOverDlg(small, none); });
    const double overLarge = timeToPaint([&] { return new CTestOverDlg(large, none); });
    const double collectSmall =
        timeToPaint([&] { return new CCollectDlg(small.collectWrongChars(), u""_s, false, none); });
    const double collectLarge =
        timeToPaint([&] { return new CCollectDlg(large.collectWrongChars(), u""_s, false, none); });

    std::printf("%-44s %11s %11s  %6s\n", "make to first paint (median of 7)", "small", "large",
                "growth");
    printRow("records dialog: 1 record / 10 at the limit", recordsOne, recordsFull);
    printRow("test-finished: 1 KB run / 100 KB run", overSmall, overLarge);
    std::printf("  (%lld and %lld speed samples)\n",
                static_cast<long long>(small.speedSamples.size()),
                static_cast<long long>(large.speedSamples.size()));
    printRow("collection: wrong characters of 1 KB / 100 KB", collectSmall, collectLarge);
    std::printf("  (%lld and %lld characters)\n", static_cast<long long>(smallCollected.size()),
                static_cast<long long>(largeCollected.size()));
    return 0;
}
