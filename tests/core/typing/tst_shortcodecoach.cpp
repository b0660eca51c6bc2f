// Code keys counted from recorded composition sequences, and the short-code
// advice, against the real Wubi 86 and pinyin dictionaries.
#include "dict/ccodedict.h"
#include "support/shippeddictionary.h"
#include "typing/shortcodecoach.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Replays each recorded sequence through a ShortCodeCoach and turns each commit into one line of
// text, so a whole typing session is compared as a single list.
class TestShortCodeCoach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Events: a composition as the input method shows it ("-" an empty
    // one), ">text" a commit, ">text+next" a commit that came with the next
    // composition, "|" the composition dropped. Each commit gives "text keys", "+" when
    // a single character took more keys than its code, and the advice.
    void commits_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QStringList>("commits");
        const QString wubi = u"winwb86U.dat"_s;
        QTest::newRow("short codes and space, as short as the word 中国")
            << wubi << u"k >中 l >国"_s << QStringList{u"中 2"_s, u"国 2"_s};
        // Three letters are seen and the committing key adds one: 3 + 1 = 4. The short code l with
        // a space takes 2, hence the mark and the advice.
        QTest::newRow("the fourth key commits unseen")
            << wubi << u"l lg lgy >国"_s << QStringList{u"国 4 + 国 简码 l"_s};
        // The empty composition must not wipe the count, which stays at 3 + 1 = 4.
        QTest::newRow("the composition cleared just before the commit")
            << wubi << u"l lg lgy - >国"_s << QStringList{u"国 4 + 国 简码 l"_s};
        QTest::newRow("four keys shown, then space")
            << wubi << u"l lg lgy lgyi >国"_s << QStringList{u"国 5 + 国 简码 l"_s};
        // Here k belongs to the next character: 国 keeps its 4 letters without an extra key, and 中
        // counts k and a space, 2.
        QTest::newRow("the fifth key commits and starts the next")
            << wubi << u"l lg lgy lgyi >国+k >中"_s
            << QStringList{u"国 4 + 国 简码 l"_s, u"中 2"_s};
        QTest::newRow("two keys and a choice")
            << wubi << u"l lg >国"_s << QStringList{u"国 3 + 国 简码 l"_s};
        QTest::newRow("a word typed one character at a time")
            << wubi << u"x xc xca >经 i iy iyj >济"_s
            << QStringList{u"经 4 + 经 简码 x"_s, u"济 4 经济 词组 xciy"_s};
        // 经 by its short code takes 2 keys and 济 4, so 6 in all against the four letters of xciy.
        QTest::newRow("one short character at a time, still longer than the word")
            << wubi << u"x >经 i iy iyj >济"_s << QStringList{u"经 2"_s, u"济 4 经济 词组 xciy"_s};
        QTest::newRow("the word's own code, then space")
            << wubi << u"k kh khl khlg >中国"_s << QStringList{u"中国 5"_s};
        // A commit with no composition before it counts 0 keys, and it breaks the chain of
        // characters a word is looked for in.
        QTest::newRow("punctuation between: no word")
            << wubi << u"x xc xca >经 >， i iy iyj >济"_s
            << QStringList{u"经 4 + 经 简码 x"_s, u"， 0"_s, u"济 4"_s};
        QTest::newRow("a dropped composition between: no word")
            << wubi << u"x xc xca >经 ww | i iy iyj >济"_s
            << QStringList{u"经 4 + 经 简码 x"_s, u"济 4"_s};
        // Only the last composition counts: l and the committing key make 2, whatever was typed
        // and deleted before.
        QTest::newRow("a backspace in the composition counts the code left")
            << wubi << u"l lg lgy lg l >国"_s << QStringList{u"国 2"_s};
        // 家人 (peww) would save two keys; 一家人 (gpww) saves four.
        QTest::newRow("the longest word")
            << wubi << u"g >一 p pe >家 w ww www >人"_s
            << QStringList{u"一 2"_s, u"家 3"_s, u"人 4 + 一家人 词组 gpww"_s};
        const QString pinyin = u"winqpU.dat"_s;
        // The apostrophes in the composition are no keys: zhong and guo are 8 letters, and the
        // space makes 9.
        QTest::newRow("pinyin: letters and space, no advice")
            << pinyin << u"z zh zhong zhong'g zhong'guo >中国 zho >中"_s
            << QStringList{u"中国 9"_s, u"中 4"_s};
    }
    void commits()
    {
        QFETCH(QString, file);
        QFETCH(QString, events);
        QFETCH(QStringList, commits);
        const CCodeDict& dict = ShippedDictionary(file);
        QVERIFY(dict.IsLoaded());
        ShortCodeCoach coach;
        // The pinyin file is the one loaded with false here; its row expects counts without
        // advice.
        coach.SetDictionary(&dict, file != u"winqpU.dat"_s);
        QStringList seen;
        for (const QString& e : events.split(u' ')) {
            if (e == u"|") {
                coach.Reset();
            } else if (e.startsWith(u'>')) {
                // value(1) gives an empty string when no next composition came with the commit,
                // where parts[1] would be out of range.
                const QStringList parts = e.mid(1).split(u'+');
                const ShortCodeCoach::Commit c = coach.Committed(parts[0], parts.value(1));
                QString line = u"%1 %2"_s.arg(c.text).arg(c.keys);
                if (c.longWay) line += u" +"_s;
                if (!c.advice.isEmpty()) line += u' ' + c.advice;
                seen << line;
            } else {
                coach.Composing(e == u"-" ? QString() : e);
            }
        }
        QCOMPARE(seen, commits);
    }
};

QTEST_GUILESS_MAIN(TestShortCodeCoach)
#include "tst_shortcodecoach.moc"
