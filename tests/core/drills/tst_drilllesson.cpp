// A drill's lesson text made from chosen characters with words of the real
// dictionaries, and the bytes of its file.
#include "dict/ccodedict.h"
#include "drills/drilllesson.h"
#include "support/shippeddictionary.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDrillLesson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordsFromTheDictionary_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Wubi 86") << u"winwb86U.dat"_s;
        QTest::newRow("Wubi 98") << u"winwb98U.dat"_s;
        QTest::newRow("pinyin") << u"winqpU.dat"_s;
    }
    // Each character comes with two real words of the dictionary that hold
    // it, no word twice; then every character once more, mixed.
    void wordsFromTheDictionary()
    {
        QFETCH(QString, file);
        const CCodeDict& dict = ShippedDictionary(file);
        QVERIFY(dict.IsLoaded());
        const QString chars = u"国的人民经济学"_s;
        const QDate day(2016, 5, 1);
        const QStringList lines = DrillLesson::Lines(chars, &dict, day);
        // Seven groups at four to a line, then the mixed line.
        QCOMPARE(lines.size(), 3);
        const QStringList items = (lines[0] + u' ' + lines[1]).split(u' ');
        QCOMPARE(items.size(), chars.size() * (1 + DrillLesson::WordsPerChar));
        QSet<QString> words;
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const qsizetype at = i * (1 + DrillLesson::WordsPerChar);
            QCOMPARE(items[at], QString(chars[i]));
            for (int w = 1; w <= DrillLesson::WordsPerChar; ++w) {
                const QString& word = items[at + w];
                QVERIFY2(word.size() >= 2 && word.size() <= 4, qPrintable(word));
                QVERIFY2(word.contains(chars[i]), qPrintable(word));
                QVERIFY2(dict.Find(word), qPrintable(word));
                QVERIFY2(!words.contains(word), qPrintable(word));
                words.insert(word);
            }
        }
        QString mixed = lines[2];
        mixed.remove(u' ');
        QVERIFY(mixed != chars);
        std::sort(mixed.begin(), mixed.end());
        QString sorted = chars;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(mixed, sorted);

        // The same input on the same day gives the same lesson; another day
        // picks other words among equals.
        QCOMPARE(DrillLesson::Lines(chars, &dict, day), lines);
        QVERIFY(DrillLesson::Lines(chars, &dict, day.addDays(1)) != lines);
    }

    // Words of characters the learner types often come first: 国家 (家
    // typed 100 times) before 中国 (中 50), before any other word.
    void familiarWordsFirst()
    {
        const CCodeDict& dict = ShippedDictionary(u"winwb86U.dat"_s);
        for (int d = 0; d < 5; ++d) {
            const QStringList lines = DrillLesson::Lines(u"国"_s, &dict, QDate(2016, 5, d + 1),
                                                         {{u'家', 100}, {u'中', 50}, {u'国', 9}});
            QCOMPARE(lines, QStringList{u"国 国家 中国"_s});
        }
    }

    // No dictionary, or a character no word holds: the character alone.
    void charactersAlone()
    {
        QCOMPARE(DrillLesson::Lines(u"国"_s, nullptr, QDate(2016, 5, 1)), QStringList{u"国"_s});
        const CCodeDict& dict = ShippedDictionary(u"winwb86U.dat"_s);
        const QStringList lines = DrillLesson::Lines(u"丨丿"_s, &dict, QDate(2016, 5, 1));
        QCOMPARE(lines.first(), u"丨 丿"_s);
    }

    // FF FE, UTF-16LE, CR LF between lines and none after the last.
    void fileBytes()
    {
        QCOMPARE(DrillLesson::Bytes({u"国 a"_s, u"人"_s}),
                 QByteArray("\xFF\xFE\xFD\x56\x20\x00\x61\x00\x0D\x00\x0A\x00\xBA\x4E", 14));
        QCOMPARE(DrillLesson::Bytes({}), QByteArray("\xFF\xFE", 2));
    }
};

QTEST_GUILESS_MAIN(TestDrillLesson)
#include "tst_drilllesson.moc"
