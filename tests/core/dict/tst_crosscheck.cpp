// The built dictionaries against tables they are not made from: the shown
// Wubi 86 codes against rime's Wubi 86 table, the first pinyin readings
// against Unihan. Every remaining disagreement must be one the exceptions
// file lists, with its reason; a listed one that no longer disagrees fails
// too, so the list stays true.
#include "dict/ccodedict.h"
#include "dict/dictbuilder.h"
#include "dict/punctuationkeys.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString appDir = QString::fromUtf8(KEYWELL_APP_DIR);
const QString rimeWubi86 = u"/usr/share/rime-data/wubi86.dict.yaml"_s;
const QString unihanReadings = QString::fromUtf8(KEYWELL_UNIHAN_READINGS);
const QString unihanMappings = QString::fromUtf8(KEYWELL_UNIHAN_MAPPINGS);
const QString exceptionsFile =
    QString::fromUtf8(KEYWELL_SOURCE_DIR) + u"data/dict/crosscheck-exceptions.txt"_s;

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The 6,763 characters of GB2312's two levels, in code order.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList gb2312()
{
    QStringList chars;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) continue; // the end of level one
            QStringDecoder gbk("GBK");
            const char bytes[2] = {char(lead), char(trail)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            if (c.size() == 1 && !gbk.hasError()) chars << c;
        }
    }
    return chars;
}

QString valueOf(const CCodeDict& dict, QStringView key)
{
    const DT* dt = dict.Find(key);
    return dt ? dt->Value().toString() : QString();
}

// rime's table: which codes list which words, and which word each code
// offers first (the highest weight; commented lines do not count).
struct RimeTable
{
    QSet<QString> listed; // code TAB word
    QHash<QString, std::pair<QString, double>> first;
    QHash<QString, qsizetype> longest; // word -> length of its longest code
};

RimeTable readRime(const QString& text)
{
    RimeTable table;
    bool body = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!body) {
            body = line == u"...";
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const auto fields = line.split(u'\t');
        if (fields.size() < 2) continue;
        const QString word = fields[0].toString();
        const QString code = fields[1].toString();
        const double weight = fields.size() > 2 ? fields[2].toDouble() : 0;
        table.listed.insert(code + u'\t' + word);
        auto it = table.first.find(code);
        if (it == table.first.end() || it->second < weight) table.first[code] = {word, weight};
        table.longest[word] = qMax(table.longest.value(word), code.size());
    }
    return table;
}

struct Unihan
{
    QHash<QString, QHash<QString, int>> counted; // kHanyuPinlu
    QHash<QString, QString> customary;           // kMandarin, first value
    QHash<QString, QSet<QString>> all;           // every reading of every field
    QHash<QString, QSet<QString>> standard;      // kTGHZ2013
};

Unihan readUnihan(const QString& text)
{
    Unihan u;
    static const QSet<QString> fields{u"kHanyuPinlu"_s, u"kMandarin"_s, u"kHanyuPinyin"_s,
                                      u"kXHC1983"_s, u"kTGHZ2013"_s};
    for (QStringView line : QStringView(text).split(u'\n')) {
        const auto parts = line.split(u'\t');
        if (parts.size() != 3 || !parts[0].startsWith(u"U+")) continue;
        const QString field = parts[1].toString();
        if (!fields.contains(field)) continue;
        const char32_t ucs4 = parts[0].mid(2).toUInt(nullptr, 16);
        const QString c = QString::fromUcs4(&ucs4, 1);
        for (QStringView item : parts[2].split(u' ', Qt::SkipEmptyParts)) {
            if (field == u"kHanyuPinlu") {
                const qsizetype open = item.indexOf(u'(');
                const QString reading = TonelessPinyin(item.left(open));
                u.counted[c][reading] += item.mid(open + 1).chopped(1).toInt();
                u.all[c].insert(reading);
            } else if (field == u"kMandarin") {
                if (!u.customary.contains(c)) u.customary[c] = TonelessPinyin(item);
                u.all[c].insert(TonelessPinyin(item));
            } else {
                for (QStringView r : item.mid(item.indexOf(u':') + 1).split(u',')) {
                    u.all[c].insert(TonelessPinyin(r));
                    if (field == u"kTGHZ2013") u.standard[c].insert(TonelessPinyin(r));
                }
            }
        }
    }
    return u;
}

// The listed exceptions of one table: character -> the value it is shown with.
QHash<QString, QString> exceptions(const QString& table)
{
    QHash<QString, QString> listed;
    for (const QString& line : readText(exceptionsFile).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 4 && fields[0] == table && !fields[3].trimmed().isEmpty())
            listed[fields[1]] = fields[2];
    }
    return listed;
}

// Disagreements found against the listed ones: the same characters, shown
// with the same values.
void compareWithListed(const QHash<QString, QString>& found, const QHash<QString, QString>& listed)
{
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        QVERIFY2(listed.value(it.key()) == it.value(),
                 qPrintable(u"not listed: %1 %2"_s.arg(it.key(), it.value())));
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        QVERIFY2(found.contains(it.key()),
                 qPrintable(u"listed, but agrees now: %1 %2"_s.arg(it.key(), it.value())));
}

// The standard list of common characters (kTGH): level one, then level two.
std::pair<QSet<QString>, QSet<QString>> standardList()
{
    std::pair<QSet<QString>, QSet<QString>> levels;
    for (QStringView line : QStringView(readText(unihanMappings)).split(u'\n')) {
        const auto parts = line.split(u'\t');
        if (parts.size() != 3 || parts[1] != u"kTGH") continue;
        const char32_t ucs4 = parts[0].mid(2).toUInt(nullptr, 16);
        const int number = parts[2].split(u':').last().toInt();
        if (number >= 1 && number <= 6500)
            (number <= 3500 ? levels.first : levels.second).insert(QString::fromUcs4(&ucs4, 1));
    }
    return levels;
}

// Every character of the standard list (kTGH), all 8,105 of it.
QSet<char32_t> wholeStandardList()
{
    QSet<char32_t> list;
    for (QStringView line : QStringView(readText(unihanMappings)).split(u'\n')) {
        const auto parts = line.split(u'\t');
        if (parts.size() == 3 && parts[1] == u"kTGH")
            list.insert(parts[0].mid(2).toUInt(nullptr, 16));
    }
    return list;
}

QString readLesson(const QString& path)
{
    QFile file(path);
    QString text;
    QString encoding;
    if (!file.open(QIODevice::ReadOnly) ||
        !ReadLessonText(file, quint32(file.size()), false, text, encoding))
        return {};
    return text;
}

QStringList lessonItems(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QString text;
    QString encoding;
    if (!ReadLessonText(file, quint32(file.size()), false, text, encoding)) return {};
    return text.split(QRegularExpression(u"[ \\r\\n]+"_s), Qt::SkipEmptyParts);
}

QString lessonPath(int category, const QString& name)
{
    return appDir +
           QString(StandardLessonCategories()[category].folder + name).replace(u'\\', u'/');
}

} // namespace

class TestCrossCheck : public QObject
{
    Q_OBJECT

    CCodeDict wb86;
    CCodeDict wb98;
    CCodeDict pinyin;
    QStringList common;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(wb86.Load(appDir + u"winwb86U.dat"_s));
        QVERIFY(wb98.Load(appDir + u"winwb98U.dat"_s));
        QVERIFY(pinyin.Load(appDir + u"winqpU.dat"_s));
        common = gb2312();
        QCOMPARE(common.size(), 6763);
        QVERIFY2(QFile::exists(exceptionsFile), qPrintable(exceptionsFile));
    }

    // Each shown code must be one rime's table lists the character under.
    void wubi86AgainstRime()
    {
        const RimeTable rime = readRime(readText(rimeWubi86));
        QVERIFY(rime.listed.size() > 100000);
        QHash<QString, QString> disagreeing;
        int offeredFirst = 0;
        for (const QString& c : common) {
            const QString code = ShapeCode(valueOf(wb86, c)).toString();
            QVERIFY2(!code.isEmpty(), qPrintable(c));
            if (!rime.listed.contains(code + u'\t' + c)) {
                disagreeing[c] = code;
                continue;
            }
            if (rime.first.value(code).first == c || code.size() == rime.longest.value(c))
                ++offeredFirst;
        }
        const int n = int(common.size());
        const double agreement = 100.0 * (n - disagreeing.size()) / n;
        qInfo("Wubi 86: %d of %d GB2312 characters are shown with a code rime's table lists "
              "them under (%.2f%%); %d with their full code or a short code rime offers them "
              "first under (%.2f%%)",
              int(n - disagreeing.size()), n, agreement, offeredFirst, 100.0 * offeredFirst / n);
        QVERIFY2(agreement >= 99.9, qPrintable(QString::number(agreement)));
        compareWithListed(disagreeing, exceptions(u"wb86"_s));

        // Words, for information: their codes come from the word rule.
        int words = 0;
        int wordsListed = 0;
        const DT* entries = wb86.Entries();
        for (quint32 i = 0; i < wb86.EntryCount(); ++i) {
            const QString key = entries[i].Key().toString();
            if (key.size() < 2 || !rime.longest.contains(key)) continue;
            ++words;
            wordsListed +=
                rime.listed.contains(ShapeCode(entries[i].Value()).toString() + u'\t' + key);
        }
        qInfo("Wubi 86: %d of %d words rime's table also has are shown with a code it lists "
              "them under (%.2f%%)",
              wordsListed, words, 100.0 * wordsListed / qMax(words, 1));
    }

    // Typing the shown code gives the character first, or at the place the
    // value tells: fcitx5's Wubi 86 table (wbx) read now, each code's words
    // in the order the input method offers them (libime weighs them with
    // its language model, so the table's own order is not it).
    void wubi86OfferedAsShown()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess tool;
        tool.start(QString::fromUtf8(KEYWELL_TABLEORDER),
                   {u"/usr/share/libime/wbx.main.dict"_s,
                    u"/usr/share/fcitx5/inputmethod/wbx.conf"_s, dir.filePath(u"wbx.txt"_s)});
        QVERIFY(tool.waitForFinished(240000));
        QCOMPARE(tool.exitCode(), 0);
        QHash<QString, QStringList> offered; // code -> its words, as offered
        QHash<QString, QStringList> codesOf;
        bool inData = false;
        const QString table = readText(dir.filePath(u"wbx.txt"_s));
        for (QStringView line : QStringView(table).split(u'\n')) {
            if (!inData) {
                inData = line == u"[Data]";
                continue;
            }
            const qsizetype blank = line.indexOf(u' ');
            if (blank <= 0) continue;
            offered[line.left(blank).toString()] << line.mid(blank + 1).toString();
            codesOf[line.mid(blank + 1).toString()] << line.left(blank).toString();
        }
        QVERIFY(offered.size() > 50000);
        QCOMPARE(offered.value(u"ipmq"_s).mid(0, 2), (QStringList{u"常见"_s, u"觉"_s}));

        int first = 0;
        int placed = 0;
        int firstElsewhere = 0;
        QStringList wrong;
        for (const QString& c : common) {
            const QString value = valueOf(wb86, c);
            const QString code = ShapeCode(value).toString();
            const int told = value.size() > code.size() ? value.mid(code.size() + 1).toInt() : 1;
            const int place = int(offered.value(code).indexOf(c)) + 1;
            if (place != told || told == 0) wrong << c + u':' + value;
            if (place == 1) {
                ++first;
                continue;
            }
            ++placed;
            for (const QString& other : codesOf.value(c))
                firstElsewhere += offered.value(other).value(0) == c;
        }
        const int n = int(common.size());
        qInfo("Wubi 86 with fcitx5: %d of %d GB2312 characters are offered first under their "
              "shown code (%.2f%%); %d are shown with the place they are offered at; %d of "
              "those are first under a code the other tables do not give them",
              first, n, 100.0 * first / n, placed, firstElsewhere);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u' ')));
        QVERIFY2(100.0 * first / n >= 91.0, qPrintable(QString::number(first)));
    }

    // The first reading must be the one Unihan counts most often where it
    // counts readings (kHanyuPinlu; the erhua "r" is no syllable), and a
    // reading Unihan gives the character elsewhere.
    void pinyinAgainstUnihan()
    {
        const Unihan unihan = readUnihan(readText(unihanReadings));
        QVERIFY(unihan.counted.size() > 3000);
        QHash<QString, QString> disagreeing;
        int customary = 0;
        int counted = 0;
        for (const QString& c : common) {
            const QString value = valueOf(pinyin, c);
            QVERIFY2(!value.isEmpty(), qPrintable(c + u" has no reading"_s));
            const QString first = value.section(u' ', 0, 0);
            QString mostCounted;
            int most = 0;
            const QHash<QString, int> counts = unihan.counted.value(c);
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.key() != u"r" &&
                    (it.value() > most || (it.value() == most && it.key() < mostCounted))) {
                    mostCounted = it.key();
                    most = it.value();
                }
            }
            counted += !mostCounted.isEmpty();
            const bool agrees =
                mostCounted.isEmpty() ? unihan.all.value(c).contains(first) : first == mostCounted;
            if (!agrees) disagreeing[c] = first;
            customary += first == unihan.customary.value(c);
        }
        const int n = int(common.size());
        const double agreement = 100.0 * (n - disagreeing.size()) / n;
        qInfo("Pinyin: %d of %d GB2312 characters have a first reading Unihan agrees with "
              "(%.2f%%; %d of them by counted frequency); %d have kMandarin's reading first "
              "(%.2f%%)",
              int(n - disagreeing.size()), n, agreement, counted, customary, 100.0 * customary / n);
        QVERIFY2(agreement >= 99.5, qPrintable(QString::number(agreement)));
        compareWithListed(disagreeing, exceptions(u"pinyin"_s));
    }

    // Every Han character of every Chinese lesson the program folder holds
    // is one of the standard list's 8,105: the library's texts are made
    // simplified, the drills draw from the list. The radical practice drills
    // radicals, which are parts of characters, and is not checked.
    void lessonsHoldStandardCharacters()
    {
        const QSet<char32_t> standard = wholeStandardList();
        QCOMPARE(standard.size(), 8105);
        QHash<QString, QString> outside; // character -> the first lesson holding it
        QString all;
        int lessons = 0;
        qint64 characters = 0;
        for (const QString& top : {u"Data/五笔打字"_s, u"Data/中文测试"_s}) {
            QStringList paths;
            QDirIterator it(appDir + top, {u"*.txt"_s}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
            paths.sort();
            for (const QString& path : paths) {
                if (path.contains(u"/字根练习/")) continue;
                const QString text = readLesson(path);
                QVERIFY2(!text.isEmpty(), qPrintable(path));
                ++lessons;
                all += text;
                for (char32_t c : text.toUcs4()) {
                    if (QChar::script(c) != QChar::Script_Han) continue;
                    ++characters;
                    const QString shown = QString::fromUcs4(&c, 1);
                    if (!standard.contains(c) && !outside.contains(shown))
                        outside[shown] = path.mid(appDir.size());
                }
            }
        }
        qInfo("Lessons: %d Chinese lessons hold %lld Han characters; %d distinct ones are "
              "outside the standard list",
              lessons, characters, int(outside.size()));
        QVERIFY(lessons >= 500);
        compareWithListed(outside, exceptions(u"lesson"_s));
        // Texts that wrote 車 and 弒 are kept, simplified.
        for (const QString& kept : {u"驾长车"_s, u"弑"_s})
            QVERIFY2(all.contains(kept), qPrintable(kept));
    }

    // No English lesson makes a learner type a racial slur, and the library
    // keeps its size: at least 600 English lessons.
    void englishLessonsFitForSchool()
    {
        static const QRegularExpression slur(u"\\bnigger"_s,
                                             QRegularExpression::CaseInsensitiveOption);
        int lessons = 0;
        QStringList holding;
        for (int category : {CatEngText, CatEngTest}) {
            const QString folder =
                QString(StandardLessonCategories()[category].folder).replace(u'\\', u'/');
            QDirIterator it(appDir + folder, {u"*.txt"_s}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString text = readLesson(path);
                QVERIFY2(!text.isEmpty(), qPrintable(path));
                ++lessons;
                if (text.contains(slur)) holding << path.mid(appDir.size());
            }
        }
        qInfo("English: %d lessons, %d of them holding the slur", lessons, int(holding.size()));
        QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u", "_s)));
        QVERIFY(lessons >= 600);
    }

    // A punctuation mark is typed with its key: the program shows fcitx5's
    // key for every mark of its map, and no dictionary gives a mark, or any
    // other entry without a Han character, a code of its own.
    void punctuationTypedWithKeys()
    {
        const QString map = readText(u"/usr/share/fcitx5/punctuation/punc.mb.zh_CN"_s);
        int marks = 0;
        for (QStringView line : QStringView(map).split(u'\n')) {
            const auto fields = line.split(u' ', Qt::SkipEmptyParts);
            if (fields.size() < 2) continue;
            for (QStringView mark : fields.mid(1)) {
                ++marks;
                QCOMPARE(PunctuationKey(mark.front()), fields[0].toString());
                for (const CCodeDict* dict : {&wb86, &wb98, &pinyin})
                    QVERIFY2(!dict->Find(mark.left(1)), qPrintable(mark.toString()));
            }
        }
        QVERIFY(marks >= 20);
        int symbols = 0;
        for (const CCodeDict* dict : {&wb86, &wb98, &pinyin}) {
            const DT* entries = dict->Entries();
            for (quint32 i = 0; i < dict->EntryCount(); ++i) {
                bool han = false;
                for (char32_t c : entries[i].Key().toString().toUcs4())
                    han = han || QChar::script(c) == QChar::Script_Han;
                if (!han) ++symbols;
            }
        }
        // What the Wubi 86 source offers that is left out.
        int leftOut = 0;
        const QString source = readText(QFileInfo(unihanReadings).absolutePath() + u"/wb86.txt"_s);
        for (QStringView line : QStringView(source).split(u'\n')) {
            const auto fields = line.split(u' ');
            if (fields.size() != 2 || fields[0].size() > 4) continue;
            bool han = false;
            for (char32_t c : fields[1].toString().toUcs4())
                han = han || QChar::script(c) == QChar::Script_Han;
            leftOut += !han;
        }
        qInfo("Punctuation: %d marks shown with their keys; %d entries without a Han character "
              "in the dictionaries; %d symbol entries of the Wubi 86 source left out",
              marks, symbols, leftOut);
        QCOMPARE(symbols, 0);
        QVERIFY(leftOut >= 19);
    }

    // Readings of the standard list's characters: only ones Unihan gives;
    // the first the most counted of those the standard dictionary
    // (kTGHZ2013) gives, else the customary one (kMandarin) where the
    // character has it.
    void pinyinReadingOrder()
    {
        const Unihan unihan = readUnihan(readText(unihanReadings));
        const QSet<char32_t> standard = wholeStandardList();
        QHash<QString, QString> unknown;
        QHash<QString, QString> disagreeing;
        int checked = 0;
        for (char32_t ucs4 : standard) {
            const QString c = QString::fromUcs4(&ucs4, 1);
            const QString value = valueOf(pinyin, c);
            if (value.isEmpty() || !unihan.all.contains(c)) continue;
            ++checked;
            const QStringList readings = value.split(u' ');
            for (const QString& r : readings)
                if (!unihan.all.value(c).contains(r)) unknown[c] = r;
            const QSet<QString> given = unihan.standard.value(c);
            QString expected;
            int most = 0;
            const QHash<QString, int> counts = unihan.counted.value(c);
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (!given.isEmpty() && !given.contains(it.key())) continue;
                if (it.value() > most || (it.value() == most && it.key() < expected)) {
                    expected = it.key();
                    most = it.value();
                }
            }
            // Where nothing is counted, the customary reading when the source
            // has it (its other readings are not ranked against each other).
            if (expected.isEmpty() && readings.contains(unihan.customary.value(c)))
                expected = unihan.customary.value(c);
            if (!expected.isEmpty() && readings.front() != expected)
                disagreeing[c] = readings.front();
        }
        qInfo("Pinyin: %d characters of the standard list checked; %d readings Unihan does "
              "not give; %d first readings other than the counted or customary one",
              checked, int(unknown.size()), int(disagreeing.size()));
        QVERIFY(checked >= 7800);
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringList(unknown.keys()).join(u' ')));
        compareWithListed(disagreeing, exceptions(u"order"_s));
    }

    // Characters whose first reading was wrong for a learner.
    void firstReadings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("first");
        for (auto [key, first] : {std::pair(u"栅"_s, u"zha"_s),
                                  {u"腌"_s, u"yan"_s},
                                  {u"伽"_s, u"jia"_s},
                                  {u"挝"_s, u"wo"_s},
                                  {u"栎"_s, u"li"_s},
                                  {u"呐"_s, u"na"_s},
                                  {u"呵"_s, u"he"_s},
                                  {u"荠"_s, u"ji"_s},
                                  {u"莘"_s, u"shen"_s},
                                  {u"荥"_s, u"xing"_s},
                                  {u"不"_s, u"bu"_s}})
            QTest::addRow("%s", qPrintable(key)) << key << first;
    }
    void firstReadings()
    {
        QFETCH(QString, key);
        QFETCH(QString, first);
        const QStringList readings = valueOf(pinyin, key).split(u' ');
        QCOMPARE(readings.front(), first);
        if (key == u"不") QVERIFY(!readings.contains(u"dun"_s)); // a reading Unihan never gives
    }

    // The rules at work on characters whose codes came out wrong before.
    void shownValues_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        auto row = [](const char* why, const QString& table, const QString& key,
                      const QString& value) {
            QTest::addRow("%s %s", qPrintable(key), why) << table << key << value;
        };
        // No code offers 云 first (fcu offers 去, then 云); the references
        // agree on fcu, not fcuu.
        row("agreed", u"wb86"_s, u"云"_s, u"fcu 2"_s);
        row("agreed", u"wb86"_s, u"锺"_s, u"qtgf 2"_s);
        // Codes of one length: the references decide, not the alphabet.
        row("tie", u"wb86"_s, u"衿"_s, u"puwn"_s);
        row("tie", u"wb86"_s, u"颛"_s, u"mdmm"_s);
        row("tie", u"wb86"_s, u"捶"_s, u"rtgf 2"_s); // 手球 first
        row("tie", u"wb86"_s, u"菸"_s, u"aywu"_s);
        row("tie", u"wb86"_s, u"卞"_s, u"yhu"_s);
        // Two-key codes of one input method only give way to agreed ones.
        row("short", u"wb86"_s, u"噗"_s, u"kog"_s);
        row("short", u"wb86"_s, u"赕"_s, u"moo"_s);
        row("short", u"wb86"_s, u"胩"_s, u"ehh"_s);
        row("short", u"wb86"_s, u"镄"_s, u"qxj"_s);
        row("kept", u"wb86"_s, u"中"_s, u"k"_s);
        row("kept", u"wb86"_s, u"工"_s, u"a"_s);
        // Words: 2+2, 1+1+2, then 1+1+1 and the last character's first.
        row("word", u"wb86"_s, u"版权所有"_s, u"tsrd"_s);
        row("word", u"wb86"_s, u"中国"_s, u"khlg"_s);
        row("word", u"wb86"_s, u"计算机"_s, u"ytsm"_s);
        row("word", u"wb86"_s, u"中华人民共和国"_s, u"kwwl"_s);
        // Readings: ties go to the counted frequency, then the customary one.
        row("tie", u"pinyin"_s, u"尾"_s, u"wei yi"_s);
        row("tie", u"pinyin"_s, u"综"_s, u"zong zeng"_s);
        row("tie", u"pinyin"_s, u"碌"_s, u"lu liu"_s);
        row("tie", u"pinyin"_s, u"辟"_s, u"pi bi"_s);
        row("tie", u"pinyin"_s, u"绰"_s, u"chuo chao"_s);
        // Counted frequency before the source's weights.
        row("counted", u"pinyin"_s, u"纤"_s, u"xian qian"_s);
        row("counted", u"pinyin"_s, u"仔"_s, u"zi zai"_s);
        row("counted", u"pinyin"_s, u"咖"_s, u"ka ga"_s);
        // Missing from the source, filled from Unihan.
        row("filled", u"pinyin"_s, u"擗"_s, u"pi bo"_s);
        row("filled", u"pinyin"_s, u"啰"_s, u"luo"_s);
        row("kept", u"pinyin"_s, u"中国"_s, u"zhongguo"_s);
        row("kept", u"pinyin"_s, u"了"_s, u"le liao"_s);
    }
    void shownValues()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(valueOf(table == u"wb86" ? wb86 : pinyin, key), value);
    }

    // Wubi 98 spells these characters differently from Wubi 86: the table
    // lists each under its 98 full code, and the shown code begins it.
    void wubi98FullCodes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("full");
        for (auto [key, code] : {std::pair(u"夫"_s, u"gggy"_s),
                                 {u"未"_s, u"fggy"_s},
                                 {u"甘"_s, u"fghg"_s},
                                 {u"毛"_s, u"etgn"_s},
                                 {u"鸟"_s, u"qgd"_s},
                                 {u"力"_s, u"ent"_s},
                                 {u"几"_s, u"wtn"_s},
                                 {u"乃"_s, u"bnt"_s},
                                 {u"年"_s, u"tgj"_s}})
            QTest::addRow("%s", qPrintable(key)) << key << code;
    }
    void wubi98FullCodes()
    {
        QFETCH(QString, key);
        QFETCH(QString, full);
        static const QString table =
            readText(QString::fromUtf8(KEYWELL_SOURCE_DIR) + u"data/dict/wubi98-table.txt"_s);
        QVERIFY(table.contains(u"\n"_s + full + u' ' + key + u'\n'));
        const QString shown = valueOf(wb98, key);
        QVERIFY2(!shown.isEmpty() && full.startsWith(shown), qPrintable(shown));
    }

    // The build's dictionaries made again from the same sources, in another
    // process (another hash seed), come out byte for byte the same.
    void sameBytesEveryBuild_data()
    {
        // The build unpacks Unihan beside its dumps of the Wubi tables.
        const QString work = QFileInfo(unihanReadings).absolutePath() + u'/';
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("wubi 86") << u"winwb86U.dat"_s
                                 << QStringList{u"--places"_s,
                                                u"--name"_s,
                                                u"五笔86版"_s,
                                                u"--reference"_s,
                                                work + u"wubi-haifeng86.txt"_s,
                                                u"--reference"_s,
                                                work + u"wubi-jidian86.txt"_s,
                                                work + u"wb86.txt"_s};
        QTest::newRow("pinyin") << u"winqpU.dat"_s
                                << QStringList{u"--name"_s,
                                               u"全拼"_s,
                                               u"--unihan"_s,
                                               unihanReadings,
                                               u"--standard"_s,
                                               unihanMappings,
                                               u"/usr/share/rime-data/pinyin_simp.dict.yaml"_s};
    }
    void sameBytesEveryBuild()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess tool;
        tool.start(appDir + u"keywell-dict"_s,
                   QStringList{u"build"_s} + arguments + QStringList{dir.filePath(file)});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        QCOMPARE(readBytes(dir.filePath(file)), readBytes(appDir + file));
    }

    // The second-level short-code lesson teaches only codes the tables agree on.
    void shortCodeLesson()
    {
        const QStringList items =
            lessonItems(lessonPath(CatWbBase86, BuiltInLessons(CatWbBase86)[1]));
        QVERIFY(items.size() >= 300);
        for (const QString& item : items)
            QCOMPARE(valueOf(wb86, item).size(), 2);
        for (const QString& gone : {u"噗"_s, u"赕"_s, u"胩"_s, u"镄"_s})
            QVERIFY2(!items.contains(gone), qPrintable(gone));
        QVERIFY(items.contains(u"五"_s)); // gg
    }

    // The common characters come from the standard list: 09 and 10 hold the
    // 3,000 most frequent of its level one; the folder 常用字 holds levels one
    // and two whole, in lessons of one sitting, every character typable.
    void commonCharacterLessons_data()
    {
        QTest::addColumn<int>("category");
        QTest::newRow("86") << int(CatWbBase86);
        QTest::newRow("98") << int(CatWbBase98);
    }
    void commonCharacterLessons()
    {
        QFETCH(int, category);
        const CCodeDict& dict = category == CatWbBase98 ? wb98 : wb86;
        const auto [levelOne, levelTwo] = standardList();
        QCOMPARE(levelOne.size(), 3500);
        QCOMPARE(levelTwo.size(), 3000);

        const QStringList first = lessonItems(lessonPath(category, BuiltInLessons(category)[8]));
        const QStringList next = lessonItems(lessonPath(category, BuiltInLessons(category)[9]));
        QCOMPARE(first.size(), 1500);
        QCOMPARE(next.size(), 1500);
        const QSet<QString> firstSet(first.begin(), first.end());
        const QSet<QString> nextSet(next.begin(), next.end());
        QCOMPARE(firstSet.size() + nextSet.size(), 3000);
        QVERIFY(!firstSet.intersects(nextSet));
        QVERIFY(levelOne.contains(firstSet) && levelOne.contains(nextSet));
        QCOMPARE(first.mid(0, 3), (QStringList{u"的"_s, u"一"_s, u"了"_s}));
        for (const QString& chat : {u"睇"_s, u"乜"_s, u"俾"_s, u"唔"_s, u"咩"_s, u"後"_s})
            QVERIFY2(!firstSet.contains(chat) && !nextSet.contains(chat), qPrintable(chat));

        for (int level = 0; level < 2; ++level) {
            const QSet<QString>& expected = level == 0 ? levelOne : levelTwo;
            QSet<QString> seen;
            int total = 0;
            for (int n = 0; n < CommonCharLessonsPerLevel; ++n) {
                const QString& name =
                    BuiltInLessons(category)[10 + level * CommonCharLessonsPerLevel + n];
                const QStringList items = lessonItems(lessonPath(category, name));
                QVERIFY2(items.size() >= 100 && items.size() <= 200, qPrintable(name));
                total += int(items.size());
                for (const QString& c : items) {
                    QVERIFY2(expected.contains(c), qPrintable(name + c));
                    QVERIFY2(!valueOf(dict, c).isEmpty(), qPrintable(name + c));
                    seen.insert(c);
                }
            }
            // All of the level the dictionary can type, each character once.
            int typable = 0;
            for (const QString& c : expected)
                typable += !valueOf(dict, c).isEmpty();
            QCOMPARE(int(seen.size()), typable);
            QCOMPARE(total, typable);
            QVERIFY(typable >= int(expected.size()) - 5);
        }
    }
};

QTEST_GUILESS_MAIN(TestCrossCheck)
#include "tst_crosscheck.moc"
