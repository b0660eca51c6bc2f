// Dictionary load against mapping the same file and bringing its pages in,
// and against a plain read of it; lookup rates over a real Chinese text.
// Prints ratios measured in this one run.
#include "dict/ccodedict.h"
#include "runtimes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const char* const dictFiles[] = {"winwb86U.dat", "winwb98U.dat", "winqpU.dat"};

// The name is joined on without a separator, so KEYWELL_APP_DIR has to end in a slash.
QString appPath(const char* name)
{
    return QStringLiteral(KEYWELL_APP_DIR) + QString::fromLatin1(name);
}

void plainRead(benchmark::State& state, const char* name)
{
    const QString path = appPath(name);
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("dictionary missing: build first");
            return;
        }
        const QByteArray bytes = f.readAll();
        quint32 sum = 0;
        // The cast keeps bytes from 0x80 up positive where char is signed: 0xFF adds 255, not -1.
        for (char c : bytes)
            sum += quint8(c);
        benchmark::DoNotOptimize(sum);
    }
}

// The floor of any use of the whole file: map it and touch every page.
void mapped(benchmark::State& state, const char* name)
{
    const QString path = appPath(name);
    for (auto _ : state) {
        QFile f(path);
        // A file that cannot be opened and an empty one both end as size 0 and a null pointer, so
        // the one check below covers them as well as a failed map.
        const qint64 size = f.open(QIODevice::ReadOnly) ? f.size() : 0;
        const uchar* bytes = size > 0 ? f.map(0, size) : nullptr;
        if (!bytes) {
            state.SkipWithError("dictionary missing: build first");
            return;
        }
        quint32 sum = 0;
        // Reading one byte is enough to bring in its page. A file of 10000 bytes is touched at 0,
        // 4096 and 8192, the last page being a partial one.
        for (qint64 at = 0; at < size; at += 4096)
            sum += bytes[at];
        benchmark::DoNotOptimize(sum);
    }
}

void load(benchmark::State& state, const char* name)
{
    const QString path = appPath(name);
    for (auto _ : state) {
        // A new object in each iteration, so its destruction is timed along with the load.
        CCodeDict dict;
        if (!dict.Load(path)) {
            state.SkipWithError("dictionary missing: build first");
            return;
        }
        benchmark::DoNotOptimize(dict.EntryCount());
    }
}

// The longest Chinese lesson shipped, or the dictionary's own keys when the
// lesson library is not there.
QString chineseText(const CCodeDict& dict)
{
    QString best;
    QDirIterator it(QStringLiteral(KEYWELL_APP_DIR "Data/中文测试"), {u"*.txt"_s}, QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QByteArray bytes = f.readAll();
        QString text;
        // The byte order mark decides the encoding; without one the file is taken as GBK.
        // fromUtf16 counts 16-bit units, not bytes: a file of 10 bytes gives (10 - 2) / 2 = 4.
        if (bytes.startsWith("\xFF\xFE"))
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                      (bytes.size() - 2) / 2);
        else if (bytes.startsWith("\xEF\xBB\xBF"))
            text = QString::fromUtf8(bytes.mid(3));
        else
            text = QStringDecoder("GBK").decode(bytes);
        if (text.size() > best.size()) best = text;
    }
    // A text of 1000 characters or fewer is kept but filled up with dictionary keys, until it
    // reaches 20000 characters or the entries run out. Taking every seventh entry spreads the keys
    // over more of the dictionary.
    if (best.size() > 1000) return best;
    const DT* e = dict.Entries();
    for (quint32 i = 0; i < dict.EntryCount() && best.size() < 20000; i += 7)
        best += e[i].Key();
    return best;
}

void lookups(benchmark::State& state, bool words)
{
    CCodeDict dict;
    if (!dict.Load(appPath("winwb86U.dat"))) {
        state.SkipWithError("dictionary missing: build first");
        return;
    }
    const QString text = chineseText(dict);
    std::vector<CHARDATA> cells(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        cells[size_t(i)].target = text[i].unicode();
    std::vector<const DT*> list(16);
    std::int64_t done = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < cells.size(); ++i) {
            // FindWords gets the text from this cell to its end and is called at every position,
            // even inside a word it has just found; Find gets a single UTF-16 unit. list is made
            // once, outside the timing.
            if (words)
                benchmark::DoNotOptimize(dict.FindWords(cells[i].target, cells.data() + i,
                                                        cells.data() + cells.size(),
                                                        CCodeDict::Target, list));
            else
                benchmark::DoNotOptimize(dict.Find(QStringView(text).mid(qsizetype(i), 1)));
        }
        // One item per position: 5000 cells in 100 iterations count as 500000, from which the
        // library works out the rate.
        done += std::int64_t(cells.size());
    }
    state.SetItemsProcessed(done);
}

} // namespace

int main(int argc, char** argv)
{
    // Prefix and file name together are the key by which the results are fetched at the end of
    // main, so both places must build it alike.
    for (const char* name : dictFiles) {
        benchmark::RegisterBenchmark((std::string("map/") + name).c_str(), mapped, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("read/") + name).c_str(), plainRead, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("load/") + name).c_str(), load, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Find", lookups, false);
    benchmark::RegisterBenchmark("FindWords", lookups, true);
    benchmark::Initialize(&argc, argv);
    RunTimes reporter(RunTimes::RealTime);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nload / mapping the file, load / plain read (target: about the cost of "
                "mapping it)\n");
    for (const char* name : dictFiles) {
        const double map = reporter.times[std::string("map/") + name];
        const double read = reporter.times[std::string("read/") + name];
        const double loaded = reporter.times[std::string("load/") + name];
        // A line needs all three times, which also keeps zero out of the divisions. With 2 ms to
        // map, 4 ms to read and 3 ms to load it shows 1.50x and 0.75x.
        if (map > 0 && read > 0 && loaded > 0)
            std::printf("  %-14s %.2fx  %.2fx\n", name, loaded / map, loaded / read);
    }
    benchmark::Shutdown();
    return 0;
}
