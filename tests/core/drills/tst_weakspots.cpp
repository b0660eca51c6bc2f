// Weak-spot practice from learners simulated key by key: each has an error
// probability and a time for every key, types through the real run, the
// real recorder counts it into a real statistics file, and the lesson is
// made from that file as the program makes it.
#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "drills/drills.h"
#include "drills/weakspots.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "settings/session.h"
#include "stats/statsrecorder.h"
#include "stats/statsstore.h"
#include "support/fakehost.h"
#include "support/manualclock.h"
#include "support/shippeddictionary.h"
#include "typing/fixedcharmetrics.h"
#include "typing/preedit.h"
#include "typing/typingrun.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QString AppDir = QStringLiteral(KEYWELL_APP_DIR);

QString readText(const QString& path)
{
    QFile file(path);
    QString text, encoding;
    if (!file.open(QIODevice::ReadOnly) ||
        !ReadLessonText(file, quint32(file.size()), false, text, encoding))
        return {};
    return text;
}

// How often each letter key (capitals on their key) comes up in text.
QHash<QChar, qint64> letterCounts(const QString& text, qint64* total)
{
    QHash<QChar, qint64> counts;
    *total = 0;
    for (QChar c : text) {
        c = c.toLower();
        if (c < u'a' || c > u'z') continue;
        ++counts[c];
        ++*total;
    }
    return counts;
}

double shareOf(const QString& text, const QString& keys)
{
    qint64 total = 0;
    const QHash<QChar, qint64> counts = letterCounts(text, &total);
    qint64 n = 0;
    for (QChar k : keys)
        n += counts.value(k);
    return total > 0 ? double(n) / double(total) : 0;
}

// The English texts the program ships: the article and test lessons.
const QString& libraryText()
{
    static const QString text = [] {
        QString all;
        for (const QString& folder : {u"Data/英文打字/文章练习"_s, u"Data/英文测试"_s}) {
            QDirIterator it(AppDir + folder, {u"*.txt"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all += readText(it.next());
        }
        return all;
    }();
    return text;
}

// A learner: a time and an error probability for every key, some keys
// their own. Times vary by a fifth either way.
struct Learner
{
    int defaultMs = 250;
    double defaultMiss = 0.02;
    QHash<QChar, int> ms;
    QHash<QChar, double> miss;
};

// A learner typing through the real run, watched by the real recorder.
struct Practice
{
    FixedCharMetrics metrics{8, 16, 16};
    ManualClock clock;
    FakeHost host;
    TypingRun run{&host, &clock};
    QTemporaryDir dir;
    StatsStore store{dir.filePath(u"统计.db"_s)};
    StatsRecorder recorder{store, clock};
    std::unique_ptr<WindowTimer> timer;
    std::mt19937 rng{7};
    int category = CatBaseKey;
    CodeType codeType = CodeType::Wubi86;

    Practice()
    {
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        RunOptions options;
        options.testModeRandomPage = false;
        run.SetOptions(options);
        recorder.context = [this] {
            StatsContext c;
            c.lesson = u"Data\\课程.txt"_s;
            c.category = category;
            c.codeType = codeType;
            const int kind = StandardLessonCategories()[size_t(category)].keyboardKind;
            c.keyKind = kind == KbEnglish || kind == KbNumber ? kind : -1;
            return c;
        };
        timer = clock.MakeTimer([this] { host.Play(run, run.OnSecondTick()); });
        host.observe = [this](TypingRun& r, const RunOutcome& o) {
            if (o.timer == RunOutcome::Timer::Start) timer->Start(1000);
            if (o.timer == RunOutcome::Timer::Stop) timer->Stop();
            if (recorder.Observe(r, o) == StatsRecorder::Wanted::FlushNow) recorder.Flush();
        };
    }

    void play(const RunOutcome& o) { host.Play(run, o); }

    // One run of `cells` cells of text, typed as the learner types: a miss
    // is a wrong key first (refused in a key drill, so the right one follows;
    // elsewhere a wrong character, and the learner goes on).
    void Type(const Learner& l, const QString& text, int cells)
    {
        run.SetCategory(category);
        run.ApplyViewMode(PageLayout::Overlay, QSize(600, 400), -1, 9);
        run.LoadText(text);
        (void)run.PlaceAfterLoad(false, 0, 0);
        const bool chinese = category != CatBaseKey;
        for (int i = 0; i < cells && run.Caret() < run.TextLength(); ++i) {
            const char16_t t = run.Cells()[size_t(run.Caret())].target;
            const QChar c = QChar(t).toLower();
            const int ms = l.ms.value(c, l.defaultMs);
            clock.Advance(ms * int(80 + rng() % 41) / 100);
            const bool missed = double(rng() % 10000) / 10000 < l.miss.value(c, l.defaultMiss);
            if (IsChineseChar(t)) {
                for (const RunOutcome& o : TypeCommittedText(
                         run, QString(QChar(missed ? (t == u'错' ? u'对' : u'错') : t))))
                    play(o);
                continue;
            }
            if (missed && t != u'\r' && !chinese) play(run.TypeChar(t == u'x' ? u'z' : u'x'));
            play(run.TypeChar(t));
        }
        if (run.IsRunning()) play(run.StopRun(false));
        recorder.Flush();
    }

    void NextDay() { clock.Advance(24 * 3600 * 1000); }
};

// The English tests the learners type, one after another.
QString englishText()
{
    QString all;
    QDirIterator it(AppDir + u"Data/英文测试"_s, {u"*.txt"_s}, QDir::Files);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& f : files)
        all += readText(f) + u"\r\n"_s;
    return all;
}

// Three days of 1,100 keys, some 14 minutes at the learner's pace.
void practiseEnglish(Practice& p, const Learner& l)
{
    const QString text = englishText();
    for (int day = 0; day < 3; ++day) {
        p.Type(l, text.mid(day * 1500), 1100);
        p.NextDay();
    }
}

QString lessonText(const QString& relative)
{
    return readText(NativePath(relative));
}

} // namespace

Q_DECLARE_METATYPE(Learner)

class TestWeakSpots : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase()
    {
        // The learner's folder is a scratch one; the data is the build's.
        QVERIFY(folder.isValid());
        QVERIFY(QFile::link(AppDir + u"Data"_s, folder.filePath(u"Data"_s)));
        SetProgramFolder(folder.path() + u'/');
        Session::SetUserName(u"learner"_s);
        QVERIFY(!libraryText().isEmpty());
        QVERIFY(englishText().size() > 4000);
    }

    void english_data()
    {
        QTest::addColumn<Learner>("learner");
        QTest::addColumn<QString>("weak");
        // How many times their share of the library the keys have at least.
        QTest::addColumn<double>("factor");

        // Met some forty times in the practice, under one in a hundred letters.
        Learner rare;
        rare.miss = {{u'v', 0.4}, {u'k', 0.4}};
        QTest::newRow("two rare keys missed") << rare << u"kv"_s << 3.0;
        Learner home;
        home.miss = {{u'a', 0.3}, {u's', 0.3}};
        QTest::newRow("two home keys missed") << home << u"as"_s << 3.0;
        Learner slow;
        slow.ms = {{u'k', 800}, {u'p', 700}};
        QTest::newRow("two keys slow") << slow << u"kp"_s << 3.0;
        Learner common;
        common.miss = {{u'e', 0.25}};
        QTest::newRow("the commonest key missed") << common << u"e"_s << 3.0;
        Learner mixed;
        mixed.miss = {{u'o', 0.25}};
        mixed.ms = {{u'n', 700}};
        // One in seven letters of ordinary text is one of them: common words
        // hold them at most about half the time, so three times is out of
        // reach of real words with easy ones among them.
        QTest::newRow("common keys, one missed, one slow") << mixed << u"no"_s << 2.5;
    }

    // The weak keys are found, and the lesson holds them at least three
    // times as often as the shipped library does (the commonest keys
    // together: as often as real words allow).
    void english()
    {
        QFETCH(Learner, learner);
        QFETCH(QString, weak);
        QFETCH(double, factor);
        Practice p;
        practiseEnglish(p, learner);
        const QDate today = p.clock.Now().date();

        const QList<WeakSpots::Target> keys =
            WeakSpots::WeakKeys(p.store.CharDays(today.addDays(1 - WeakSpots::Days)));
        QString found;
        for (const WeakSpots::Target& k : keys)
            found += QChar(k.ch);
        std::sort(found.begin(), found.end());
        QCOMPARE(found, weak);

        const Drills::Written w = Drills::WriteWeakSpots(p.store, CatEngTest, CodeType::Wubi86,
                                                         nullptr, today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::Ok);
        QCOMPARE(w.file, u"Users\\learner\\专项练习\\弱项练习.txt"_s);
        const QString lesson = lessonText(w.file);
        QVERIFY2(lesson.size() >= WeakSpots::PageChars &&
                     lesson.size() < WeakSpots::PageChars + 2 * WeakSpots::LineChars,
                 qPrintable(QString::number(lesson.size())));
        const double share = shareOf(lesson, weak), libraryShare = shareOf(libraryText(), weak);
        QVERIFY2(share >= factor * libraryShare,
                 qPrintable(u"%1 in the lesson, %2 in the library"_s.arg(share).arg(libraryShare)));
        // Real words of the list, and easy ones among them.
        const QStringList words = WeakSpots::ReadWords([] {
            QFile f(AppDir + u"Data/words/english.txt"_s);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        const QStringList typed = lesson.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        int easy = 0;
        for (const QString& word : typed) {
            QVERIFY2(words.contains(word), qPrintable(word));
            easy += std::none_of(word.begin(), word.end(),
                                 [&weak](QChar c) { return weak.contains(c); });
        }
        QVERIFY2(easy * (WeakSpots::TargetRun + 2) >= typed.size(), qPrintable(lesson));
    }

    // Keys all alike: no weak keys, and an ordinary lesson where no key is
    // favoured as a weak one would be.
    void englishWithoutWeakKeys()
    {
        Practice p;
        practiseEnglish(p, Learner{});
        const QDate today = p.clock.Now().date();
        QVERIFY(WeakSpots::WeakKeys(p.store.CharDays(today.addDays(-29))).isEmpty());
        const Drills::Written w = Drills::WriteWeakSpots(p.store, CatBaseKey, CodeType::Pinyin,
                                                         nullptr, today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::Ok);
        const QString lesson = lessonText(w.file);
        QVERIFY(lesson.size() >= WeakSpots::PageChars);
        qint64 total = 0, libraryTotal = 0;
        const QHash<QChar, qint64> counts = letterCounts(lesson, &total);
        const QHash<QChar, qint64> library = letterCounts(libraryText(), &libraryTotal);
        for (auto it = library.cbegin(); it != library.cend(); ++it) {
            const double libraryShare = double(it.value()) / double(libraryTotal);
            if (libraryShare < 0.01) continue;
            QVERIFY2(double(counts.value(it.key())) / double(total) < 3 * libraryShare,
                     qPrintable(QString(it.key())));
        }
        QVERIFY(p.store.Targets().isEmpty());
    }

    // The same history and day give the same file; another day another mix.
    void sameHistorySameLesson()
    {
        Learner home;
        home.miss = {{u'j', 0.4}, {u'f', 0.4}};
        Practice p;
        practiseEnglish(p, home);
        const QDate today = p.clock.Now().date();
        QStringList lessons;
        for (const QDate day : {today, today, today.addDays(1)}) {
            const Drills::Written w = Drills::WriteWeakSpots(p.store, CatEngText, CodeType::Wubi86,
                                                             nullptr, day, u"learner"_s);
            QCOMPARE(w.result, Drills::Written::Ok);
            QFile f(NativePath(w.file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            lessons << QString::fromLatin1(f.readAll().toHex());
        }
        QCOMPARE(lessons[1], lessons[0]);
        QVERIFY(lessons[2] != lessons[0]);
    }

    // Too little practice of the kind asked for: how many minutes more,
    // and no lesson. English minutes do not count for Wubi.
    void tooLittleHistory()
    {
        Practice p;
        const QString file = NativePath(Drills::File(Drills::Kind::WeakSpots, u"learner"_s));
        QFile::remove(file);
        Learner l;
        p.Type(l, englishText(), 700); // some three minutes
        const QDate today = p.clock.Now().date();
        Drills::Written w = Drills::WriteWeakSpots(p.store, CatEngText, CodeType::Wubi86, nullptr,
                                                   today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::NothingDue);
        const qint64 seconds = p.store.Runs(QDate()).value(0).seconds;
        QVERIFY(seconds > 60 && seconds < 600);
        QCOMPARE(w.minutesNeeded, int((600 - seconds + 59) / 60));
        QVERIFY2(w.message.contains(u"再练习 %1 分钟"_s.arg(w.minutesNeeded)),
                 qPrintable(w.message));
        QVERIFY(!QFile::exists(file));

        practiseEnglish(p, l);
        w = Drills::WriteWeakSpots(p.store, CatWbText, CodeType::Wubi86,
                                   &ShippedDictionary(u"winwb86U.dat"_s), today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::NothingDue);
        QCOMPARE(w.minutesNeeded, WeakSpots::MinMinutes);
        QVERIFY(!QFile::exists(file));
    }

    void wubi_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("missed");
        QTest::newRow("86") << 86 << u"能输"_s;
        QTest::newRow("98") << 98 << u"能到"_s;
    }

    // The radicals of the characters the learner misses are the lesson's
    // radical keys, drilled as radicals, with the characters and common
    // characters and words whose codes hold them.
    void wubi()
    {
        QFETCH(int, version);
        QFETCH(QString, missed);
        const CCodeDict& dict =
            ShippedDictionary(version == 98 ? u"winwb98U.dat"_s : u"winwb86U.dat"_s);
        QVERIFY(dict.IsLoaded());
        Practice p;
        p.category = version == 98 ? CatWbBase98 : CatWbBase86;
        p.codeType = version == 98 ? CodeType::Wubi98 : CodeType::Wubi86;
        // Forty common characters, the missed ones among them, shuffled.
        QString pool = missed;
        const QString common =
            lessonText(u"Data\\五笔打字\\五笔基础86版\\基础练习\\09.（1500常用字）.txt"_s)
                .remove(QRegularExpression(u"\\s"_s));
        for (QChar c : common)
            if (pool.size() < 40 && !pool.contains(c)) pool += c;
        // Blank-separated, as the basic practice is.
        QStringList text;
        std::mt19937 rng(3);
        for (int i = 0; i < 1500; ++i)
            text << QString(pool[qsizetype(rng() % quint32(pool.size()))]);
        Learner l;
        l.defaultMs = 700;
        l.defaultMiss = 0.01;
        for (QChar c : missed)
            l.miss[c] = 0.6;
        for (int day = 0; day < 3; ++day) {
            p.Type(l, text.mid(day * 450, 450).join(u' '), 900);
            p.NextDay();
        }
        const QDate today = p.clock.Now().date();

        QString expected;
        for (QChar c : missed)
            for (QChar k : ShapeCode(dict.Find(QStringView(&c, 1))->Value()))
                if (!expected.contains(k)) expected += k;
        QVERIFY(expected.size() <= WeakSpots::MaxRadicalKeys);
        std::sort(expected.begin(), expected.end());

        const QList<WeakSpots::Target> chars =
            WeakSpots::WeakChars(p.store.Chars(today.addDays(-29)));
        QVERIFY(chars.size() >= 2);
        QString weakest = QString(QChar(chars[0].ch)) + QChar(chars[1].ch);
        std::sort(weakest.begin(), weakest.end());
        QString sortedMissed = missed;
        std::sort(sortedMissed.begin(), sortedMissed.end());
        QCOMPARE(weakest, sortedMissed);
        const QList<WeakSpots::Target> keys = WeakSpots::RadicalKeys(chars, dict);
        QString top;
        for (qsizetype i = 0; i < expected.size(); ++i)
            top += QChar(keys[i].ch);
        std::sort(top.begin(), top.end());
        QCOMPARE(top, expected);

        const Drills::Written w =
            Drills::WriteWeakSpots(p.store, p.category, p.codeType, &dict, today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::Ok);
        const QStringList lines = lessonText(w.file).split(u"\r\n"_s);
        // Each key's radicals first, three times, as the radical practice has them.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QString radicals = lines[i].section(u' ', 0, 0);
            QCOMPARE(lines[i], QStringList(3, radicals).join(u' '));
            QVERIFY(expected.contains(ShapeCode(dict.Find(radicals.left(1))->Value())[0]));
        }
        const QString lesson = lines.join(u'\n');
        for (QChar c : missed)
            QVERIFY(lesson.count(c) >= 3);
        // Every Han character of the lesson after the radicals is missed or
        // lies on a key of theirs (words: at least one of their characters).
        for (qsizetype i = expected.size(); i < lines.size(); ++i)
            for (const QString& item : lines[i].split(u' ', Qt::SkipEmptyParts)) {
                const bool onKey = std::any_of(item.begin(), item.end(), [&](QChar c) {
                    const QString code =
                        ShapeCode(dict.Find(QStringView(&c, 1))->Value()).toString();
                    return std::any_of(code.begin(), code.end(),
                                       [&](QChar k) { return expected.contains(k); });
                });
                QVERIFY2(onKey, qPrintable(item));
            }
        QCOMPARE(p.store.Targets().size(), chars.size());
    }

    // The syllables of the missed characters, each with characters read so.
    void pinyin()
    {
        const CCodeDict& dict = ShippedDictionary(u"winqpU.dat"_s);
        Practice p;
        p.category = CatChiTest;
        p.codeType = CodeType::Pinyin;
        const QString text = u"我们今天去公园看花，天气很好，大家都很高兴。"_s.repeated(60);
        Learner l;
        l.defaultMs = 700;
        l.defaultMiss = 0;
        l.miss = {{u'园', 0.6}, {u'兴', 0.6}};
        p.Type(l, text, 1300);
        const QDate today = p.clock.Now().date();
        const Drills::Written w =
            Drills::WriteWeakSpots(p.store, p.category, p.codeType, &dict, today, u"learner"_s);
        QCOMPARE(w.result, Drills::Written::Ok);
        const QStringList lines = lessonText(w.file).split(u"\r\n"_s);
        QVERIFY(lines.size() >= 3);
        // One line of characters for yuan and one for xing, the missed first.
        QVERIFY2(lines[0].startsWith(u"兴") || lines[0].startsWith(u"园"), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(u"兴") || lines[1].startsWith(u"园"), qPrintable(lines[1]));
        for (int i = 0; i < 2; ++i) {
            const QString syllable = ShapeCode(dict.Find(lines[i].left(1))->Value()).toString();
            for (const QString& c : lines[i].split(u' '))
                QCOMPARE(ShapeCode(dict.Find(c)->Value()).toString(), syllable);
        }
    }

    // What a lesson aimed at is kept with the counts at that moment; what
    // is typed after, even the same day, shows as after.
    void progress()
    {
        Learner before;
        before.miss = {{u'v', 0.4}, {u'k', 0.4}};
        Practice p;
        practiseEnglish(p, before);
        const QDate today = p.clock.Now().date();
        QCOMPARE(Drills::WriteWeakSpots(p.store, CatEngText, CodeType::Wubi86, nullptr, today,
                                        u"learner"_s)
                     .result,
                 Drills::Written::Ok);
        const QList<StatsTarget> targets = p.store.Targets();
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].ch, u'k');
        QCOMPARE(targets[1].ch, u'v');
        QVERIFY(targets[0].before.missed > 0 && targets[0].onDay.IsEmpty());

        // Practised: the same day, then the next, without a miss.
        Learner after;
        after.defaultMiss = 0;
        p.Type(after, lessonText(Drills::File(Drills::Kind::WeakSpots, u"learner"_s)), 500);
        p.Type(after, englishText(), 300);
        // Made again the same day: the counts before stay the first ones.
        QCOMPARE(Drills::WriteWeakSpots(p.store, CatEngText, CodeType::Wubi86, nullptr, today,
                                        u"learner"_s)
                     .result,
                 Drills::Written::Ok);
        QList<StatsTarget> kept = p.store.Targets();
        kept.removeIf([](const StatsTarget& t) { return t.ch != u'k' && t.ch != u'v'; });
        QCOMPARE(kept, targets);

        const QList<StatsTargetProgress> progress =
            StatsProgress(p.store.Targets(), p.store.CharDays(today.addDays(-29)));
        QVERIFY(!progress.isEmpty());
        const StatsTargetProgress& q = progress[0];
        QCOMPARE(q.target.ch, u'k');
        QVERIFY(q.after.typed > 0);
        QCOMPARE(q.after.missed, qint64(0));
        qint64 typedBefore = 0, typedAfter = 0;
        for (const StatsTargetDay& d : q.days) {
            (d.after ? typedAfter : typedBefore) += d.count.typed;
            QCOMPARE(d.after, d.day >= today);
        }
        QCOMPARE(typedBefore, targets[0].before.typed);
        QCOMPARE(typedAfter, q.after.typed);
    }
};

QTEST_GUILESS_MAIN(TestWeakSpots)
#include "tst_weakspots.moc"
