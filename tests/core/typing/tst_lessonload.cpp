#include "lessons/lessoncategory.h"
#include "support/encodedtext.h"
#include "support/filebytes.h"
#include "typing/fixedcharmetrics.h"
#include "typing/lessonload.h"
#include "typing/typingrun.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A view's run, laid out with fixed widths.
struct View
{
    FixedCharMetrics metrics{8, 16, 16};
    TypingRun run;

    explicit View(int category, int mode = PageLayout::LinePairs)
    {
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(category);
        run.ApplyViewMode(mode, QSize(600, 400), -1);
    }
};

struct HookGuard
{
    ~HookGuard() { LessonLoad::SetPieceHook({}); }
};

} // namespace

// A lesson loaded in steps (as the view does behind its progress dialog)
// ends exactly as one loaded whole: the same cells, places and pages.
class TestLessonLoad : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void sameAsLoadingTheText_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("text");
        QString chinese, english, basic;
        for (int i = 0; i < 400; ++i) {
            chinese += u"春眠不觉晓，处处闻啼鸟。Spring, %1.\r\n"_s.arg(i);
            english += u"The quick brown fox jumps over the lazy dog %1 times. "_s.arg(i);
            basic += u"工 了 以 在 有 地 一 上 不 是 "_s;
        }
        QTest::newRow("chinese test") << int(CatChiTest) << chinese;
        QTest::newRow("english text") << int(CatEngText) << english;
        // Lines break only at blanks in the Wubi basic practice.
        QTest::newRow("wubi basics") << int(CatWbBase86) << basic;
    }

    void sameAsLoadingTheText()
    {
        QFETCH(int, category);
        QFETCH(QString, text);
        const QString path = dir.filePath(u"lesson.txt"_s);
        QVERIFY(WriteFileBytes(path, Utf16Bytes(text, true)));

        View whole(category);
        QVERIFY(whole.run.LoadText(text));

        View stepped(category);
        LessonLoad load(path, category);
        QCOMPARE(load.Read(), LessonLoad::Ok);
        // Measured a few characters at a time, as between the view's events.
        int calls = 1;
        while (!load.PrepareLayout(stepped.run.Layout(), 7))
            ++calls;
        QVERIFY(calls > 1);
        // The line walk runs on another thread, as in the view.
        LessonLoad::Status paged = LessonLoad::Empty;
        std::thread([&] { paged = load.Paginate(); }).join();
        QCOMPARE(paged, LessonLoad::Ok);
        QCOMPARE(load.Progress(), 1000);
        QCOMPARE(load.EncodingName(), EncodingUtf16Le);
        QVERIFY(stepped.run.Layout().SameGeometry(*load.Layout()));
        stepped.run.AdoptLesson(load.TakeCells(), load.TextLength(), load.Language(),
                                load.TakePageStarts());

        QCOMPARE(stepped.run.TextLength(), whole.run.TextLength());
        QCOMPARE(stepped.run.Language(), whole.run.Language());
        QCOMPARE(stepped.run.Layout().PageStarts(), whole.run.Layout().PageStarts());
        QVERIFY(stepped.run.PageCount() > 3);
        for (qsizetype i = 0; i <= whole.run.TextLength(); ++i) {
            const CHARDATA& a = stepped.run.Cells()[i];
            const CHARDATA& b = whole.run.Cells()[i];
            QVERIFY2(a.target == b.target && a.typed == b.typed && a.x == b.x && a.y == b.y,
                     qPrintable(u"cell %1"_s.arg(i)));
        }
        QCOMPARE(stepped.run.Caret(), 0);
        QCOMPARE(stepped.run.PageEnd(), whole.run.PageEnd());
        // The view's layout lent its fonts and kept its pages.
        QVERIFY(stepped.run.Layout().Metrics() == &stepped.metrics);
    }

    // Another size of window, other lines: the copy no longer matches.
    void geometryChangesAreSeen()
    {
        View view(CatEngText);
        const auto copy = view.run.Layout().Detached();
        QVERIFY(view.run.Layout().SameGeometry(*copy));
        view.run.ApplyViewMode(PageLayout::LinePairs, QSize(500, 400), -1);
        QVERIFY(!view.run.Layout().SameGeometry(*copy));
    }

    // Cancelled from another thread while it reads: it stops there, and
    // nothing is left to take.
    void cancelStopsTheRead()
    {
        const QString path = dir.filePath(u"big.txt"_s);
        QVERIFY(WriteFileBytes(path, Utf16Bytes(u"一二三四五六七八九十"_s.repeated(400000), true)));
        const HookGuard guard;
        int pieces = 0;
        LessonLoad load(path, CatChiTest);
        LessonLoad::SetPieceHook([&pieces](const LessonLoad& seen) {
            ++pieces;
            // Held until the cancel arrives, as a slow disk would.
            while (!seen.IsCancelled())
                QThread::msleep(1);
        });
        LessonLoad::Status status = LessonLoad::Ok;
        std::thread reader([&] { status = load.Read(); });
        QTRY_COMPARE(pieces, 1);
        QVERIFY(load.Progress() > 0 && load.Progress() < 900);
        load.Cancel();
        reader.join();
        QCOMPARE(status, LessonLoad::Cancelled);
        QCOMPARE(pieces, 1);
        QVERIFY(!load.TakeCells());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // null: missing; "/": a folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << int(LessonLoad::OpenFailed)
                                 << u"文件或文件夹不存在"_s;
        QTest::newRow("a folder") << QByteArray("/") << int(LessonLoad::OpenFailed)
                                  << u"它是一个文件夹"_s;
        QTest::newRow("empty") << QByteArray("") << int(LessonLoad::Empty) << QString();
        QTest::newRow("only a mark")
            << QByteArray("\xFF\xFE") << int(LessonLoad::Empty) << QString();
    }

    void failures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        QFETCH(QString, reason);
        const QString path = dir.filePath(u"failing.txt"_s);
        QFile::remove(path);
        QDir().rmdir(path);
        if (bytes == "/")
            QVERIFY(QDir().mkpath(path));
        else if (!bytes.isNull())
            QVERIFY(WriteFileBytes(path, bytes));
        View view(CatChiTest);
        LessonLoad load(path, CatChiTest);
        QCOMPARE(int(load.Run(view.run.Layout())), status);
        QCOMPARE(int(load.Result()), status);
        // Why, in Chinese, from the error number: never the system's text.
        QCOMPARE(load.ErrorString(), reason);
    }
};

QTEST_GUILESS_MAIN(TestLessonLoad)
#include "tst_lessonload.moc"
