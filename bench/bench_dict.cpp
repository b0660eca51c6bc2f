// Dictionary load against a plain read of the same file, and lookup rates
// over a real Chinese text. Prints ratios measured in this one run.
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
        for (char c : bytes)
            sum += quint8(c);
        benchmark::DoNotOptimize(sum);
    }
}

void load(benchmark::State& state, const char* name)
{
    const QString path = appPath(name);
    for (auto _ : state) {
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
        if (bytes.startsWith("\xFF\xFE"))
            text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                      (bytes.size() - 2) / 2);
        else if (bytes.startsWith("\xEF\xBB\xBF"))
            text = QString::fromUtf8(bytes.mid(3));
        else
            text = QStringDecoder("GBK").decode(bytes);
        if (text.size() > best.size()) best = text;
    }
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
            if (words)
                benchmark::DoNotOptimize(dict.FindWords(cells[i].target, cells.data() + i,
                                                        cells.data() + cells.size(),
                                                        CCodeDict::Target, list));
            else
                benchmark::DoNotOptimize(dict.Find(QStringView(text).mid(qsizetype(i), 1)));
        }
        done += std::int64_t(cells.size());
    }
    state.SetItemsProcessed(done);
}

} // namespace

int main(int argc, char** argv)
{
    for (const char* name : dictFiles) {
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
    std::printf("\nload / plain read (target: within 5x)\n");
    for (const char* name : dictFiles) {
        const auto read = reporter.times.find(std::string("read/") + name);
        const auto loaded = reporter.times.find(std::string("load/") + name);
        if (read != reporter.times.end() && loaded != reporter.times.end() && read->second > 0)
            std::printf("  %-14s %.2fx\n", name, loaded->second / read->second);
    }
    benchmark::Shutdown();
    return 0;
}
