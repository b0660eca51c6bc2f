// The characters and words typed differently in Wubi 86 and 98, checked
// against the real dictionaries and frequencies, and the lesson the build
// ships made of them.
#include "dict/ccodedict.h"
#include "dict/rimeweights.h"
#include "drills/drilllesson.h"
#include "drills/drills.h"
#include "drills/reviewqueue.h"
#include "drills/wubidifferences.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestWubiDifferences : public QObject
{
    Q_OBJECT

    CCodeDict wubi86;
    CCodeDict wubi98;
    QHash<QString, double> weights;
    QSet<QChar> standard; // the standard list of common characters (kTGH)
    QList<WubiDifferences::Entry> found;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(wubi86.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")));
        QVERIFY(wubi98.Load(QStringLiteral(KEYWELL_APP_DIR "winwb98U.dat")));
        QVERIFY(ReadRimeWeights(QStringLiteral(KEYWELL_PINYIN_SOURCE), weights));
        QFile mappings(QStringLiteral(KEYWELL_UNIHAN_MAPPINGS));
        QVERIFY(mappings.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(mappings.readAll()).split(u'\n')) {
            const QStringList fields = line.split(u'\t');
            const uint c = fields.size() == 3 && fields[1] == u"kTGH"
                               ? fields[0].mid(2).toUInt(nullptr, 16)
                               : 0;
            if (c > 0 && c < 0x10000) standard.insert(QChar(char16_t(c)));
        }
        QVERIFY(standard.size() > 7900); // those of the BMP
        found = WubiDifferences::Find(wubi86, wubi98, weights, WubiDifferences::Limit, standard);
    }

    // Every entry is in both dictionaries under the codes it names, and
    // they differ; most frequent first; characters and words both.
    void everyEntryDiffers()
    {
        QCOMPARE(found.size(), WubiDifferences::Limit);
        QSet<QString> texts;
        int words = 0;
        for (qsizetype i = 0; i < found.size(); ++i) {
            const WubiDifferences::Entry& e = found[i];
            const DT* a = wubi86.Find(e.text);
            const DT* b = wubi98.Find(e.text);
            QVERIFY2(a && b, qPrintable(e.text));
            // The code alone: "vtkd 2" also tells the place fcitx5 offers it at.
            QCOMPARE(ShapeCode(a->Value()).toString(), e.code86);
            QCOMPARE(b->Value().toString(), e.code98);
            QVERIFY2(e.code86 != e.code98, qPrintable(e.text));
            QCOMPARE(e.weight, weights.value(e.text));
            QVERIFY2(e.weight > 0, qPrintable(e.text));
            if (i > 0) QVERIFY2(found[i - 1].weight >= e.weight, qPrintable(e.text));
            QVERIFY2(!texts.contains(e.text), qPrintable(e.text));
            texts.insert(e.text);
            words += e.text.size() > 1;
        }
        QVERIFY(words > 100 && words < found.size() - 100);
        // Known changes: 说 yu → yuk, 还 gip → dh, 年 rh → tg, 国家 lgpe → lgpg.
        for (const QString& changed : {u"说"_s, u"还"_s, u"年"_s, u"国家"_s})
            QVERIFY2(texts.contains(changed), qPrintable(changed));
        // Only characters of the standard list: not 咁, which GBK has too.
        QVERIFY(!texts.contains(u"咁"_s));
        // The same in both: 中 k, 的 r, 中国 khlg.
        for (const QString& same : {u"中"_s, u"的"_s, u"中国"_s})
            QVERIFY2(!texts.contains(same), qPrintable(same));
        // Nothing left out was more frequent than the last one taken.
        const double least = found.last().weight;
        int more = 0;
        for (quint32 i = 0; i < wubi86.EntryCount(); ++i) {
            const QString text = wubi86.Entries()[i].Key().toString();
            const DT* b = wubi98.Find(text);
            const bool han = std::all_of(text.begin(), text.end(), [this](QChar c) {
                return ReviewQueue::Reviews(c.unicode()) && standard.contains(c);
            });
            // Spelt differently; a place fcitx5 offers it at is no difference.
            if (han && b && b->Value() != ShapeCode(wubi86.Entries()[i].Value()) &&
                weights.value(text) > least && !texts.contains(text))
                ++more;
        }
        QCOMPARE(more, 0);
    }

    // The shipped lesson is these entries, twenty to a line, byte for byte
    // as the program writes its lessons: the build made it from the same
    // dictionaries and table, so this regenerates it.
    void shippedLesson()
    {
        const QString path = QStringLiteral(KEYWELL_APP_DIR) +
                             Drills::File(Drills::Kind::Differences, {}).replace(u'\\', u'/');
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        const QStringList lines = WubiDifferences::Lines(found);
        QCOMPARE(bytes, DrillLesson::Bytes(lines));
        QCOMPARE(lines.size(), WubiDifferences::Limit / WubiDifferences::GroupSize);
        for (const QString& line : lines)
            QCOMPARE(line.split(u' ').size(), WubiDifferences::GroupSize);
        QCOMPARE(lines.first().split(u' ').first(), found.first().text);
    }
};

QTEST_GUILESS_MAIN(TestWubiDifferences)
#include "tst_wubidifferences.moc"
