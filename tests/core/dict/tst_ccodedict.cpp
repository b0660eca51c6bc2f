/*
 * Checks a dictionary file format from both sides: reading it, writing it, and turning source
 * tables into its entries. The reader tests build images with handMade, store them with write and
 * load them into CCodeDict; damaged copies must be refused. The source tests feed small tables to
 * ParseDictSource, with or without reference data, and look single values up by key. The last
 * tests run the command-line tool and load the built dictionaries, so these must exist in the
 * application folder first. All tests share one temporary folder, where a file name used twice is
 * overwritten.
 */
#include "dict/ccodedict.h"
#include "dict/dictbuilder.h"
#include "dict/punctuationkeys.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// A dictionary image put together by hand, field by field, independent of
// the project's writer.
struct RawEntry
{
    QString key;
    QString value;
};

// Overwrites four bytes at a byte offset that must lie inside b, as nothing is grown. Calling
// data() on the non-const array detaches shared bytes first, so patching a copy of an image leaves
// the original as it was.
void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Numbers are little-endian: the entry count at 4, the file size at 8, the name at 12 in 72 bytes,
// so at most 36 code units. From 84 on, each entry takes twelve bytes: key offset, value offset,
// probe value. The strings follow, each in UTF-16 with a zero unit at its end. Entries stay in the
// order given; nothing sorts them here.
QByteArray handMade(const QList<RawEntry>& entries, const QString& name = u"测试"_s)
{
    const quint32 n = quint32(entries.size());
    // Zero-filled, so a name shorter than 36 units is already terminated, and the table's slots
    // exist before the strings are appended behind them.
    QByteArray b(84 + 12 * n, '\0');
    b[0] = 0x00;
    b[1] = 'C';
    b[2] = 'D';
    b[3] = 'F';
    put32(b, 4, n);
    // Low byte first: 测 is U+6D4B, so 0x4B goes to offset 12 and 0x6D to 13.
    for (int i = 0; i < name.size(); ++i) {
        b[12 + 2 * i] = char(name[i].unicode() & 0xFF);
        b[13 + 2 * i] = char(name[i].unicode() >> 8);
    }
    auto str = [&b](const QString& s) {
        for (QChar c : s) {
            b.append(char(c.unicode() & 0xFF));
            b.append(char(c.unicode() >> 8));
        }
        b.append('\0');
        b.append('\0');
    };
    // An offset is the image's size just before its string is appended. For sample the table ends
    // at 84 + 12 * 7 = 168, so the key A starts at 168, its value at 172 and the second key at
    // 176.
    for (quint32 i = 0; i < n; ++i) {
        put32(b, 84 + 12 * i, quint32(b.size()));
        str(entries[i].key);
        put32(b, 84 + 12 * i + 4, quint32(b.size()));
        str(entries[i].value);
        put32(b, 84 + 12 * i + 8, 0xDEADBEEF); // stored probe values are ignored
    }
    // Filled in last, since only now is the length final: 258 for sample, which is 168 plus 45
    // code units of text and terminators.
    put32(b, 8, quint32(b.size()));
    return b;
}

// Whether this process has the file mapped.
bool mapped(const QString& path)
{
    // A file's line ends in a blank and the path as the kernel resolved it, hence the canonical
    // path. The blank keeps a longer path with the same tail from matching. The file must exist at
    // the call, because canonicalFilePath is empty for a missing one.
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray name = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.endsWith(' ' + name)) return true;
    return false;
}

// Puts the text into one of the two fields FindWords can be told to read. The other stays zero, so
// a search through the wrong field would see no text.
std::vector<CHARDATA> cells(const QString& text, bool typed = false)
{
    std::vector<CHARDATA> v(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        (typed ? v[i].typed : v[i].target) = text[i].unicode();
    return v;
}

// Ascending by code unit: A is U+0041, 中 U+4E2D, 人 U+4EBA, 国 U+56FD, and a key stands before
// longer keys that begin with it. Tests rely on the positions, such as 中国 at index 2, and on 中国人民
// having no entry although 中国人民银行 has one.
const QList<RawEntry> sample = {
    {u"A"_s, u"a"_s},
    {u"中"_s, u"k"_s},
    {u"中国"_s, u"khlg"_s},
    {u"中国人"_s, u"kllw"_s},
    {u"中国人民银行"_s, u"klwt"_s},
    {u"人"_s, u"w"_s},
    {u"国"_s, u"l"_s},
};

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which runs once for
// each. A failing check returns only from the function it stands in, which ends that row.
class TestCodeDict : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the path, or an empty string when the file cannot be opened or is written short.
    // Writing a name again truncates the file, so use another name while a dictionary still has
    // the first one mapped.
    QString write(const QByteArray& bytes, const QString& name = u"d.dat"_s)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return path;
    }

private Q_SLOTS:
    void hashAndPrimes()
    {
        QCOMPARE(CCodeDict::Hash(u"a"), 97u);
        // The hash so far is multiplied by 63689 and the next code unit added: 97 * 63689 + 98 =
        // 6177931.
        QCOMPARE(CCodeDict::Hash(u"ab"), 97u * 63689u + 98u);
        QCOMPARE(CCodeDict::Hash(QStringView(u"中国")), CCodeDict::Hash(u"中国"));
        QCOMPARE(CCodeDict::NextPrime(0), 2u);
        QCOMPARE(CCodeDict::NextPrime(2), 2u);
        QCOMPARE(CCodeDict::NextPrime(3), 3u);
        QCOMPARE(CCodeDict::NextPrime(8), 11u);
        QCOMPARE(CCodeDict::NextPrime(21), 23u);
        // 25 is 5 * 5: a divisor loop that stops just short of the square root would take it for a
        // prime.
        QCOMPARE(CCodeDict::NextPrime(25), 29u);
        // 0xFFFFFFFB is the largest prime that fits 32 bits. Above it the answer is the highest
        // 32-bit value, which is no prime itself, instead of a wrap to a small number.
        QCOMPARE(CCodeDict::NextPrime(0xFFFFFFFBu), 0xFFFFFFFBu);
        QCOMPARE(CCodeDict::NextPrime(0xFFFFFFFCu), 0xFFFFFFFFu);
    }

    void lookupsOnHandMadeFile()
    {
        CCodeDict dict;
        QVERIFY(dict.Load(write(handMade(sample))));
        // Written under a second name because dict still uses d.dat in place.
        QVERIFY(CCodeDict::IsLoadable(write(handMade(sample), u"again.dat"_s)));
        QCOMPARE(dict.Name(), u"测试"_s);
        QCOMPARE(dict.EntryCount(), 7u);
        QCOMPARE(dict.Find(u"中")->Value(), QStringView(u"k"));
        QCOMPARE(dict.Find(u"中国人")->Value(), QStringView(u"kllw"));
        QCOMPARE(dict.Find(u"A")->Value(), QStringView(u"a"));
        QVERIFY(!dict.Find(u"a"));        // case-sensitive
        QVERIFY(!dict.Find(u"中国人民")); // not a key
        QVERIFY(!dict.Find(u""));
    }

    // Expected keys run from short to long: the character's own entry, then each word the text
    // begins with. outAt is the position after the longest word, so 中国人民 gives 3, the end of 中国人.
    // When only the single character matches, out is not touched.
    void findWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("outAt"); // -1: out left alone
        QTest::newRow("longest prefix")
            << u"中国人民"_s << QStringList{u"中"_s, u"中国"_s, u"中国人"_s} << 3;
        QTest::newRow("whole text") << u"中国"_s << QStringList{u"中"_s, u"中国"_s} << 2;
        // One character short of 中国人民银行: a key must lie wholly within the text to match.
        QTest::newRow("key longer than text")
            << u"中国人民银"_s << QStringList{u"中"_s, u"中国"_s, u"中国人"_s} << 3;
        QTest::newRow("single character") << u"中"_s << QStringList{u"中"_s} << -1;
        QTest::newRow("no word follows") << u"人中"_s << QStringList{u"人"_s} << -1;
        QTest::newRow("character without entry") << u"民国"_s << QStringList{} << -1;
    }

    void findWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(int, outAt);
        CCodeDict dict;
        QVERIFY(dict.Load(write(handMade(sample))));
        // The same text is searched once through each field, and both passes must give the same
        // keys and the same end.
        for (bool typed : {false, true}) {
            const auto v = cells(text, typed);
            std::vector<const DT*> list;
            const CHARDATA* sentinel = v.data() + 1000;
            const CHARDATA* out = sentinel;
            const int n = dict.FindWords(text[0].unicode(), v.data(), v.data() + v.size(),
                                         typed ? CCodeDict::Typed : CCodeDict::Target, list, &out);
            QCOMPARE(n, keys.size());
            for (int i = 0; i < n; ++i)
                QCOMPARE(list[i]->Key(), keys[i]);
            QCOMPARE(out, outAt < 0 ? sentinel : v.data() + outAt);
        }
    }

    void noWordsWithoutTheCharacter()
    {
        // 国 has words starting with it but no entry of its own.
        CCodeDict dict;
        QVERIFY(dict.Load(write(handMade({{u"国家"_s, u"lppe"_s}}))));
        const auto v = cells(u"国家"_s);
        std::vector<const DT*> list;
        // Words are offered only when their first character has an entry. Find does not depend on
        // that and still reaches 国家.
        QCOMPARE(dict.FindWords(u'国', v.data(), v.data() + v.size(), CCodeDict::Target, list), 0);
        QCOMPARE(dict.Find(u"国家")->Value(), QStringView(u"lppe"));
    }

    void emptyDictionary()
    {
        CCodeDict dict;
        // The image is just the 84-byte header. It counts as a valid dictionary, so loading
        // succeeds and only the lookups come back empty.
        QVERIFY(dict.Load(write(handMade({}))));
        QVERIFY(!dict.Find(u"中"));
        const auto v = cells(u"中"_s);
        std::vector<const DT*> list;
        QCOMPARE(dict.FindWords(u'中', v.data(), v.data() + 1, CCodeDict::Target, list), 0);
    }

    void unloadedAnswersNothing()
    {
        CCodeDict dict;
        // The object can still be asked after a failed Load: Find gives null, FindWords 0 and Name
        // an empty text.
        QVERIFY(!dict.Load(dir.filePath(u"missing.dat"_s)));
        QVERIFY(!dict.Find(u"中"));
        std::vector<const DT*> list;
        CHARDATA c{u'中', 0, 0, 0};
        QCOMPARE(dict.FindWords(u'中', &c, &c + 1, CCodeDict::Target, list), 0);
        QVERIFY(dict.Name().isEmpty());
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = handMade(sample);
        // Changes one 32-bit field in a copy of the 258-byte image. Offset 4 is the entry count, 8
        // the size, 84 and 88 the first entry's key and value offsets.
        auto patched = [&good](qsizetype at, quint32 v) {
            QByteArray b = good;
            put32(b, at, v);
            return b;
        };
        QTest::newRow("size field one more") << patched(8, good.size() + 1);
        QTest::newRow("size field one less") << patched(8, good.size() - 1);
        // Stored little-endian this is 01 C D F, so only the first byte differs from the real
        // magic.
        QTest::newRow("wrong magic") << patched(0, 0x46444301);
        QTest::newRow("short header") << good.left(83);
        QTest::newRow("entry table past the end") << patched(4, 1000);
        // In 32 bits 84 + 12 * 0xFFFFFFFF wraps round to 72, which lies inside the file. The end
        // of the table has to be worked out without that overflow.
        QTest::newRow("huge entry count") << patched(4, 0xFFFFFFFF);
        QTest::newRow("key offset past the end") << patched(84, good.size() + 100);
        // The table runs from 84 up to 168, so a key at 90 would read offsets as text.
        QTest::newRow("key offset inside the entry table") << patched(84, 90);
        // Offsets count from 0, so the size itself already lies one past the last byte.
        QTest::newRow("value offset past the end") << patched(88, good.size());
        QTest::newRow("value before key") << patched(88, 0);
        // The second entry's key offset becomes 177 instead of 176. That is within the strings,
        // but code units start at even offsets.
        QTest::newRow("odd offset") << patched(84 + 12, 84 + 12 * 7 + 9);
        // The final zero unit is swapped for two other bytes. The length and the size field stay
        // right, so only the missing end of the last string is wrong.
        QByteArray unterminated = good;
        unterminated.chop(2);
        unterminated.append("xx", 2);
        QTest::newRow("last value unterminated") << unterminated;
        QByteArray keyRunOn = good;
        // The first key's terminator overwritten: the key would run into its value.
        const quint32 valueOffset = qFromLittleEndian<quint32>(good.constData() + 88);
        // For sample the value starts at 172, so byte 170, the low half of the key's zero unit,
        // becomes x. The key would then read Axa, up to the value's terminator.
        keyRunOn[valueOffset - 2] = 'x';
        QTest::newRow("key terminator missing") << keyRunOn;
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, bytes);
        QByteArray b = bytes;
        CCodeDict dict;
        QVERIFY(!dict.Load(write(b)));
        // The check that needs no object must agree with Load on each row.
        QVERIFY(!CCodeDict::IsLoadable(write(b)));
        QVERIFY(!dict.IsLoaded());
        QVERIFY(!dict.Find(u"中"));
    }

    // The header check lets a file with a broken entry pass; Load refuses
    // it.
    void headerCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("header");
        const QByteArray good = handMade(sample);
        auto patched = [&good](qsizetype at, quint32 v) {
            QByteArray b = good;
            put32(b, at, v);
            return b;
        };
        QTest::newRow("good") << good << true;
        QTest::newRow("empty dictionary") << handMade({}) << true;
        QTest::newRow("size field one more") << patched(8, good.size() + 1) << false;
        QTest::newRow("size field one less") << patched(8, good.size() - 1) << false;
        QTest::newRow("wrong magic") << patched(0, 0x46444301) << false;
        QTest::newRow("short header") << good.left(83) << false;
        QTest::newRow("empty file") << QByteArray() << false;
        // The damage is at 84, just behind the header, where only Load looks.
        QTest::newRow("broken entry") << patched(84, good.size() + 100) << true;
    }

    void headerCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, header);
        const QString path = write(bytes);
        QCOMPARE(CCodeDict::HasDictionaryHeader(path), header);
        // The header check may pass a file that Load refuses, but not the other way round: what it
        // turns down, Load must turn down too.
        if (!header) {
            CCodeDict dict;
            QVERIFY(!dict.Load(path));
        }
        QVERIFY(!CCodeDict::HasDictionaryHeader(dir.filePath(u"missing.dat"_s)));
    }

    // The file is used in place: mapped while the dictionary lives, so the
    // entries it handed out keep their text even when the file is replaced.
    void usedInPlaceWhileAlive()
    {
        const QString path = write(handMade(sample), u"inplace.dat"_s);
        const DT* zhong = nullptr;
        {
            CCodeDict dict;
            QVERIFY(dict.Load(path));
            QVERIFY(mapped(path));
            zhong = dict.Find(u"中国");
            QVERIFY(zhong);
            // Replaced the way a package update replaces it.
            const QString next = write(handMade({{u"中国"_s, u"zzzz"_s}}), u"next.dat"_s);
            // QFile::rename does not overwrite, so the old file is removed first. Its bytes live
            // on under the mapping, while the path now leads to the file holding zzzz.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(next, path));
            QCOMPARE(zhong->Value(), QStringView(u"khlg"));
            // Find, FindWords and Entries must all lead to the same address: entries are handed
            // out from the one table, not copied for each call.
            QCOMPARE(dict.Find(u"中国"), zhong);
            std::vector<const DT*> list;
            const auto v = cells(u"中国人"_s);
            QCOMPARE(dict.FindWords(u'中', v.data(), v.data() + v.size(), CCodeDict::Target, list),
                     3);
            QCOMPARE(list[1], zhong);
            QCOMPARE(dict.Entries() + 2, zhong);
        }
        // Gone with the dictionary.
        QVERIFY(!mapped(path));
        CCodeDict again;
        QVERIFY(again.Load(path));
        QCOMPARE(again.Find(u"中国")->Value(), QStringView(u"zzzz"));
        QVERIFY(again.Load(write(handMade(sample), u"other.dat"_s)));
        QVERIFY(!mapped(path)); // a second Load lets the first file go
    }

    void nameWithoutTerminatorIsCut()
    {
        // 36 units fill all 72 bytes of the name field and leave no room for a zero. The reader
        // keeps 35, as the last place belongs to the terminator.
        QByteArray b = handMade({}, QString(36, u'名'));
        CCodeDict dict;
        QVERIFY(dict.Load(write(b)));
        QCOMPARE(dict.Name(), QString(35, u'名'));
    }

    void writerMatchesHandMadeBytes()
    {
        // Given in ascending code-unit order, the writer lays the file out
        // exactly as the hand-made image (apart from the ignored probe field).
        std::vector<DictEntry> entries;
        for (const RawEntry& e : sample)
            entries.push_back({e.key, e.value});
        QByteArray expected = handMade(QList<RawEntry>(sample.begin(), sample.end()));
        // handMade puts a marker into the probe field where the writer puts zero, so the expected
        // image is brought into line before the comparison.
        for (int i = 0; i < sample.size(); ++i)
            put32(expected, 84 + 12 * i + 8, 0);
        // Handed over backwards, so equal bytes also show that the writer sorts the entries
        // itself.
        std::reverse(entries.begin(), entries.end());
        QCOMPARE(WriteDictionary(u"测试"_s, entries), expected);
    }

    void sourceFormats()
    {
        const QString libime = QStringLiteral(
            "KeyCode=abcdefghijklmnopqrstuvwxy\nLength=4\n[Rule]\ne2=p11+p12+p21+p22\n[Data]\n"
            "a 工\na 戈\naa 式\naaaa 工\naghn 戈\nk 中\nkh 中\nkhk 中\nkhkm 中国\n");
        QCOMPARE(DetectDictSourceFormat(libime), DictSourceFormat::Libime);
        // The first match wins. An absent key gives a null string, so a missing entry shows up as
        // a failed comparison and not as a crash.
        auto find = [](const std::vector<DictEntry>& v, const QString& key) {
            for (const auto& e : v)
                if (e.key == key) return e.value;
            return QString();
        };
        // A character takes the shortest code under which it is listed first: 中 leads k, kh and
        // khk and gets k, 工 leads a and aaaa and gets a.
        const auto wubi = ParseDictSource(libime, DictSourceFormat::Libime);
        QCOMPARE(find(wubi, u"工"_s), u"a"_s);
        QCOMPARE(find(wubi, u"戈"_s), u"aghn"_s); // second under a
        QCOMPARE(find(wubi, u"中"_s), u"k"_s);
        QCOMPARE(find(wubi, u"中国"_s), u"khkm"_s);

        const QString rime = QStringLiteral("---\nname: x\n...\n\n# c\n了\tliao\t16750\n"
                                            "了\tle\t1500186\n中国\tzhong guo\t106588\n"
                                            "中国\tzhong gu\t3\n中\tzhong\n");
        QCOMPARE(DetectDictSourceFormat(rime), DictSourceFormat::Rime);
        // A character's readings are ordered by falling weight, so le with 1500186 comes before
        // liao with 16750. A word keeps only its heaviest reading, with the syllables joined.
        const auto pinyin = ParseDictSource(rime, DictSourceFormat::Rime);
        QCOMPARE(find(pinyin, u"了"_s), u"le liao"_s);
        QCOMPARE(find(pinyin, u"中国"_s), u"zhongguo"_s);
        QCOMPARE(find(pinyin, u"中"_s), u"zhong"_s);

        // The parser keeps both lines for 中. It is the writer that drops a repeated key, and the
        // first one wins. The carriage return must not end up in the value k.
        const auto tab = ParseDictSource(u"中\tk\r\n中\tx\n国\tl\n"_s, DictSourceFormat::Tab);
        QCOMPARE(tab.size(), std::size_t(3));
        QByteArray image = WriteDictionary(u"t"_s, tab);
        CCodeDict dict;
        QVERIFY(dict.Load(write(image)));
        QCOMPARE(dict.EntryCount(), 2u);
        QCOMPARE(dict.Find(u"中")->Value(), QStringView(u"k"));
    }

    // The file's strings end at a zero, so an entry holding one cannot be
    // stored: a cut value would be wrong, a cut key would answer for another.
    void entriesHoldingZeroAreLeftOut()
    {
        const QChar zero(0);
        // The spoiled line stands first for each key. As the first of two equal keys wins, storing
        // it cut at the zero would give x for 中 and z for 国.
        const QString tab = u"中\tx"_s + zero + u"k\n中\tk\n国"_s + zero + u"\tz\n国\tg\n"_s;
        CCodeDict dict;
        QVERIFY(
            dict.Load(write(WriteDictionary(u"t"_s, ParseDictSource(tab, DictSourceFormat::Tab)))));
        QCOMPARE(dict.EntryCount(), 2u);
        QCOMPARE(dict.Find(u"中")->Value(), QStringView(u"k"));
        QCOMPARE(dict.Find(u"国")->Value(), QStringView(u"g"));
    }

    // Shape codes weighed against reference tables: a code counts only when
    // a reference lists the character under it; references break ties; words
    // follow the table's [Rule].
    void referenceTables()
    {
        // In a rule, p21 is the first letter of the second character's code and n11 the first
        // letter of the last character's. e2 and e3 apply to words of exactly that length, a4 to
        // words of four characters or more.
        const QString source = QStringLiteral(
            "KeyCode=abcdefghijklmnopqrstuvwxy\nLength=4\n[Rule]\ne2=p11+p12+p21+p22\n"
            "e3=p11+p21+p31+p32\na4=p11+p21+p31+n11\n[Data]\n"
            "fcu 去\nfcu 云\nfcuu 云\n" // 云 first only under a stray code
            "ko 噗\nkog 噗\nkogy 噗\n"  // a two-key code no reference has
            "qkhh 锺\nqtgf 锺\n"        // two full codes, both offered first
            "ds 奇\ndskg 奇\n"          // no reference knows 奇
            "qq 云锺\nfk 云锺噗\nxy 云锺噗奇\nxz 云锺噗奇云\n");
        const QString haifeng = u"fcu 云\nkog 噗\nkogy 噗\nqkhh 锺\nqtgf 锺\n"_s;
        const QString jidian = u"fcu 云\nkogy 噗\nqtgf 锺\n"_s;
        auto find = [](const std::vector<DictEntry>& v, const QString& key) {
            for (const auto& e : v)
                if (e.key == key) return e.value;
            return QString();
        };
        // Without references the shortest code listed first decides: 云 is second under fcu and so
        // gets fcuu. Of two codes equally long, qkhh on the earlier line is taken.
        const auto alone = ParseDictSource(source, DictSourceFormat::Libime);
        QCOMPARE(find(alone, u"云"_s), u"fcuu"_s);
        QCOMPARE(find(alone, u"噗"_s), u"ko"_s);
        QCOMPARE(find(alone, u"锺"_s), u"qkhh"_s);

        // The third argument holds shape tables, Unihan readings and Unihan mappings, in that
        // order; only the first is filled here. fcuu and ko are in neither table and drop out. kog
        // is in one of them, which is enough to beat the longer kogy.
        const auto weighed =
            ParseDictSource(source, DictSourceFormat::Libime, {{haifeng, jidian}, {}, {}});
        QCOMPARE(find(weighed, u"云"_s), u"fcu"_s);
        QCOMPARE(find(weighed, u"噗"_s), u"kog"_s);
        QCOMPARE(find(weighed, u"锺"_s), u"qtgf"_s); // haifeng lists both, jidian one
        // With no reference for 奇 there is nothing to weigh, so its shortest code stays.
        QCOMPARE(find(weighed, u"奇"_s), u"ds"_s);
        // fc comes from fcu and qt from qtgf: the word is built from the weighed codes of its
        // characters and replaces the qq its own line gives.
        QCOMPARE(find(weighed, u"云锺"_s), u"fcqt"_s);
        // One letter each from 云 and 锺 and two from 噗: f, q, ko.
        QCOMPARE(find(weighed, u"云锺噗"_s), u"fqko"_s);
        QCOMPARE(find(weighed, u"云锺噗奇"_s), u"fqkd"_s);
        // Five characters still follow a4. The first three give f, q and k, the last gives f
        // again, and the fourth, 奇, plays no part.
        QCOMPARE(find(weighed, u"云锺噗奇云"_s), u"fqkf"_s);
        // The references' order decides a tie the first one can settle.
        const auto reversed =
            ParseDictSource(source, DictSourceFormat::Libime, {{u"qkhh 锺\n"_s, jidian}, {}, {}});
        QCOMPARE(find(reversed, u"锺"_s), u"qkhh"_s);
    }

    // A source in the order offered: a character no code offers first is
    // shown with its place under its full code, one a short code offers
    // first with that code alone; ShapeCode reads the code back.
    void placesOffered()
    {
        // A place counts each line under a code, words included: under ipmq 常见 is 1, 觉 2, 学风 3 and
        // 学 4.
        const QString source = u"KeyCode=abcdefghijklmnopqrstuvwxy\nLength=4\n[Data]\n"
                               "ip 学\nipmq 常见\nipmq 觉\nipmq 学风\nipmq 学\n"
                               "ipm 沉\nipmq 党风\nipmw 党内\nipmw 觉\n"_s;
        auto find = [](const std::vector<DictEntry>& v, const QString& key) {
            for (const auto& e : v)
                if (e.key == key) return e.value;
            return QString();
        };
        // The last argument asks for the places. 觉 leads no code and is second under both ipmq and
        // ipmw. 学 leads ip, so its fourth place under ipmq is not shown.
        const auto placed = ParseDictSource(source, DictSourceFormat::Libime, {}, true);
        QCOMPARE(find(placed, u"觉"_s), u"ipmq 2"_s); // of two four-letter codes, the first
        QCOMPARE(find(placed, u"学"_s), u"ip"_s);
        QCOMPARE(find(placed, u"沉"_s), u"ipm"_s);
        QCOMPARE(find(placed, u"常见"_s), u"ipmq"_s); // words keep the rule's code
        QCOMPARE(find(ParseDictSource(source, DictSourceFormat::Libime), u"觉"_s), u"ipmq"_s);

        // Cuts at the blank. A code without a place passes through whole, and an empty value stays
        // empty.
        QCOMPARE(ShapeCode(u"ipmq 2"), QStringView(u"ipmq"));
        QCOMPARE(ShapeCode(u"ipmq"), QStringView(u"ipmq"));
        QCOMPARE(ShapeCode(u""), QStringView());
    }

    // Pinyin readings ordered with Unihan's: counted frequency, the source's
    // weight, the customary reading; unknown readings last; gaps filled.
    void unihanReadings()
    {
        // By weight alone qian goes before xian, 270 to 239, and e before gun, 5 to 1, while yi
        // and wei tie at 859. The Unihan data below turns all three round.
        const QString rime = QStringLiteral("---\nname: x\n...\n"
                                            "尾\tyi\t859\n尾\twei\t859\n"
                                            "纤\tqian\t270\n纤\txian\t239\n"
                                            "了\tliao\t16750\n了\tle\t1500186\n"
                                            "宀\tbao\t10\n丨\te\t5\n丨\tgun\t1\n"
                                            "纤维\txian wei\t9\n");
        // U+5C3E is 尾, U+7EA4 纤, U+5B80 宀, U+4E28 丨 and U+64D7 擗. The number in brackets after a
        // kHanyuPinlu reading is its count. These readings carry tone marks and the source's do
        // not, so they can only be matched once the tones are gone.
        const QString unihan =
            QStringLiteral("# Unihan_Readings.txt\n"
                           "U+5C3E\tkHanyuPinyin\t10784.050:wěi,yǐ\nU+5C3E\tkMandarin\twěi\n"
                           "U+7EA4\tkHanyuPinlu\txiān(197)\nU+7EA4\tkMandarin\txiān\n"
                           "U+7EA4\tkXHC1983\t0916.020:qiàn 1246.040:xiān\n"
                           "U+5B80\tkMandarin\tmián\nU+4E28\tkMandarin\tgǔn\n"
                           "U+64D7\tkMandarin\tpǐ\nU+64D7\tkHanyuPinyin\t21234.010:pǐ,bò\n"
                           "U+2A6A5\tkMandarin\tjìn\n");
        auto find = [](const std::vector<DictEntry>& v, const QString& key) {
            for (const auto& e : v)
                if (e.key == key) return e.value;
            return QString();
        };
        // Without Unihan equal weights keep the order of the source's lines, so yi stays before
        // wei, and a character the source lacks has no entry.
        const auto plain = ParseDictSource(rime, DictSourceFormat::Rime);
        QCOMPARE(find(plain, u"尾"_s), u"yi wei"_s);
        QCOMPARE(find(plain, u"纤"_s), u"qian xian"_s);
        QCOMPARE(find(plain, u"擗"_s), QString());

        const auto checked = ParseDictSource(rime, DictSourceFormat::Rime, {{}, unihan, {}});
        QCOMPARE(find(checked, u"尾"_s), u"wei yi"_s);    // a tie: the customary one
        // xian has a count of 197 and qian has none, which goes before the source's 270 against
        // 239.
        QCOMPARE(find(checked, u"纤"_s), u"xian qian"_s); // counted before weighed
        QCOMPARE(find(checked, u"了"_s), u"le liao"_s);   // Unihan silent: weights
        // Unihan gives only mian, which the source lacks. It is added in front, and the source's
        // bao stays behind it.
        QCOMPARE(find(checked, u"宀"_s), u"mian bao"_s);  // nothing Unihan knows
        QCOMPARE(find(checked, u"丨"_s), u"gun e"_s);     // unknown readings last
        QCOMPARE(find(checked, u"擗"_s), u"pi bo"_s);     // filled in, GBK has it
        QCOMPARE(find(checked, u"纤维"_s), u"xianwei"_s);
        QCOMPARE(find(checked, QString::fromUcs4(U"\U0002A6A5", 1)), QString()); // not GBK
    }

    // The readings of a character of the standard list: a count only for a
    // reading the standard dictionary gives, then the customary reading
    // before the source's weights; a reading no Unihan field gives is gone.
    // Characters outside the list and words keep what the source has.
    void standardReadings()
    {
        const QString rime = QStringLiteral("---\nname: x\n...\n"
                                            "不\tbu\t100\n不\tdun\t1\n"
                                            "栅\tshan\t90\n栅\tzha\t10\n"
                                            "呐\tne\t90\n呐\tna\t10\n"
                                            "丨\te\t5\n丨\tgun\t1\n"
                                            "栅栏\tzha lan\t9\n");
        const QString unihan =
            QStringLiteral("U+4E0D\tkHanyuPinlu\tbù(23305) bu(555)\nU+4E0D\tkMandarin\tbù\n"
                           "U+6805\tkMandarin\tzhà\nU+6805\tkXHC1983\t0998.010:shān 1448.160:zhà\n"
                           "U+5450\tkHanyuPinlu\tne(2307) nà(13)\nU+5450\tkMandarin\tnà\n"
                           "U+5450\tkTGHZ2013\t260.080:nà\nU+5450\tkXHC1983\t0822.041:ne\n"
                           "U+4E28\tkMandarin\tgǔn\n");
        // A kTGH line is what puts a character on the list. 丨, U+4E28, has none, so its reading e
        // survives although no Unihan field gives it.
        const QString mappings =
            u"U+4E0D\tkTGH\t2013:8\nU+6805\tkTGH\t2013:5123\nU+5450\tkTGH\t2013:3601\n"_s;
        auto find = [](const std::vector<DictEntry>& v, const QString& key) {
            for (const auto& e : v)
                if (e.key == key) return e.value;
            return QString();
        };
        // For 不, dun is in no Unihan field and goes. For 栅, kXHC1983 gives shān, so shan stays,
        // but the customary zha leads despite weights of 10 against 90. For 呐, the count of 2307
        // for ne is passed over because kTGHZ2013 gives only nà; ne itself stays through kXHC1983.
        const auto dict = ParseDictSource(rime, DictSourceFormat::Rime, {{}, unihan, mappings});
        QCOMPARE(find(dict, u"不"_s), u"bu"_s);
        QCOMPARE(find(dict, u"栅"_s), u"zha shan"_s);
        QCOMPARE(find(dict, u"呐"_s), u"na ne"_s);
        QCOMPARE(find(dict, u"丨"_s), u"gun e"_s); // not on the list
        QCOMPARE(find(dict, u"栅栏"_s), u"zhalan"_s);
        // Without the list nothing is dropped.
        const auto unlisted = ParseDictSource(rime, DictSourceFormat::Rime, {{}, unihan, {}});
        QCOMPARE(find(unlisted, u"不"_s), u"bu dun"_s);
    }

    // Symbols reach the shape tables only through the code of a word naming
    // them; they are left out, words holding a Han character are kept.
    void symbolsAreLeftOut()
    {
        // ⺋ is a CJK radical and counts as Han, while α and ① do not. T恤 is kept for its second
        // character.
        const QString source =
            QStringLiteral("KeyCode=abcdefghijklmnopqrstuvwxy\nLength=4\n[Data]\n"
                           "gkkg ，\ngkkg 逗号\nnqkg 《\nipqe α\ndrkg ——\nbnn ⺋\n"
                           "lk T恤\nllop ①\nk 中\n");
        QStringList keys;
        for (const DictEntry& e : ParseDictSource(source, DictSourceFormat::Libime))
            keys << e.key;
        // The kept entries stay in source order, and 逗号 is kept although a symbol stands before it
        // under the same code.
        QCOMPARE(keys, (QStringList{u"逗号"_s, u"⺋"_s, u"T恤"_s, u"中"_s}));
    }

    // The keys fcitx5 gives the marks with, pairs and doubled marks too.
    void punctuationKeys_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("key");
        // An empty key means the character is no such mark: a Han character, an ASCII comma, a
        // letter. Opening and closing quotes share a key. … and — are each one half of a doubled
        // mark, and the half alone is enough to find the key.
        const std::pair<const char16_t*, const char16_t*> rows[] = {
            {u"，", u","}, {u"。", u"."}, {u"、", u"\\"}, {u"？", u"?"}, {u"；", u";"},
            {u"《", u"<"}, {u"》", u">"}, {u"“", u"\""},  {u"”", u"\""}, {u"‘", u"'"},
            {u"’", u"'"},  {u"…", u"^"},  {u"—", u"_"},   {u"￥", u"$"}, {u"·", u"["},
            {u"中", u""},  {u",", u""},   {u"a", u""}};
        for (auto [mark, key] : rows)
            QTest::addRow("%s", qPrintable(QString::fromUtf16(mark)))
                << QString::fromUtf16(mark) << QString::fromUtf16(key);
    }
    void punctuationKeys()
    {
        QFETCH(QString, mark);
        // QTEST compares with the current row's key column. The function takes a single character,
        // so mark must not be empty.
        QTEST(PunctuationKey(mark.front()), "key");
    }

    // ü is typed as v in nǚ and lü but as u before e, so lüè gives lue. Capitals come out small.
    void tonelessPinyin_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("typed");
        QTest::newRow("tone") << u"xiān"_s << u"xian"_s;
        QTest::newRow("no tone") << u"de"_s << u"de"_s;
        QTest::newRow("u umlaut") << u"nǚ"_s << u"nv"_s;
        QTest::newRow("u umlaut alone") << u"lü"_s << u"lv"_s;
        QTest::newRow("u umlaut before e") << u"lüè"_s << u"lue"_s;
        QTest::newRow("capital") << u"Ér"_s << u"er"_s;
    }
    void tonelessPinyin()
    {
        QFETCH(QString, reading);
        QFETCH(QString, typed);
        QCOMPARE(TonelessPinyin(reading), typed);
    }

    void toolRoundTrip()
    {
        // The literals are simply joined, so KEYWELL_APP_DIR has to end in a slash.
        const QString tool = QStringLiteral(KEYWELL_APP_DIR "keywell-dict");
        const QString source = dir.filePath(u"src.txt"_s);
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(u"人\tw\n中国人\tkllw\n中\tk\n中国\tkhlg\n"_s.toUtf8());
        // Closed here so that the text has left the buffer before another process reads the file.
        f.close();
        const QString out = dir.filePath(u"rt.dat"_s);
        // Waits for the tool to end and returns its exit code: 0 for success, 1 for a key that is
        // not there, 2 for wrong arguments or a file that cannot be read or written.
        auto run = [&tool](const QStringList& args, QByteArray* stdOut = nullptr) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished();
            if (stdOut) *stdOut = p.readAllStandardOutput();
            return p.exitCode();
        };
        QCOMPARE(run({u"build"_s, u"--name"_s, u"往返"_s, source, out}), 0);
        QByteArray text;
        QCOMPARE(run({u"dump"_s, out}, &text), 0);
        // The dump follows the file's order, so 人, 中国人, 中, 中国 from the source comes back sorted by
        // code unit.
        QCOMPARE(QString::fromUtf8(text), u"中\tk\n中国\tkhlg\n中国人\tkllw\n人\tw\n"_s);
        QCOMPARE(run({u"find"_s, out, u"中国"_s}, &text), 0);
        QCOMPARE(text, QByteArray("khlg\n"));
        // 国 occurs inside keys but is no key itself. That is 1, kept apart from the 2 for a
        // dictionary that does not load.
        QCOMPARE(run({u"find"_s, out, u"国"_s}), 1);
        QCOMPARE(run({u"words"_s, out, u"中国人民"_s}, &text), 0);
        QCOMPARE(QString::fromUtf8(text), u"中\tk\n中国\tkhlg\n中国人\tkllw\n"_s);
        QCOMPARE(run({u"find"_s, dir.filePath(u"none.dat"_s), u"中"_s}), 2);
        // A dictionary that cannot be written (its folder is a file) fails.
        QCOMPARE(run({u"build"_s, u"--name"_s, u"往返"_s, source, source + u"/rt.dat"_s}), 2);
        // The source is plain text without a dictionary header.
        QCOMPARE(run({u"dump"_s, source}), 2);
        QCOMPARE(run({u"bogus"_s}), 2);
        QCOMPARE(run({u"--help"_s}), 0);
        // Loading the tool's output directly also shows that the Chinese name came through the
        // command line intact.
        CCodeDict dict;
        QVERIFY(dict.Load(out));
        QCOMPARE(dict.Name(), u"往返"_s);
    }

    // The words column is what FindWords must give for 中国人民. The wubi 86 row expects no 中国人,
    // unlike the other two.
    void realDictionaries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zhong");
        QTest::addColumn<QStringList>("words");
        const QStringList wubiWords{u"中"_s, u"中国"_s, u"中国人民"_s};
        QTest::newRow("wubi 86") << u"winwb86U.dat"_s << u"五笔86版"_s << u"k"_s << wubiWords;
        QTest::newRow("wubi 98") << u"winwb98U.dat"_s << u"五笔98版"_s << u"k"_s
                                 << QStringList{u"中"_s, u"中国"_s, u"中国人"_s, u"中国人民"_s};
        QTest::newRow("pinyin") << u"winqpU.dat"_s << u"全拼"_s << u"zhong"_s
                                << QStringList{u"中"_s, u"中国"_s, u"中国人"_s, u"中国人民"_s};
    }

    void realDictionaries()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, zhong);
        QFETCH(QStringList, words);
        CCodeDict dict;
        QVERIFY(dict.Load(QStringLiteral(KEYWELL_APP_DIR) + file));
        QCOMPARE(dict.Name(), name);
        // A lower bound only, so the tables may grow or shrink a little without breaking the test.
        QVERIFY(dict.EntryCount() > 10000);
        QCOMPARE(dict.Find(u"中")->Value(), zhong);
        const auto v = cells(u"中国人民"_s);
        std::vector<const DT*> list;
        const int n = dict.FindWords(u'中', v.data(), v.data() + v.size(), CCodeDict::Target, list);
        QStringList keys;
        for (int i = 0; i < n; ++i)
            keys.append(list[i]->Key().toString());
        QCOMPARE(keys, words);
        // Entries ascend by code units and every key is found where it lies.
        const DT* e = dict.Entries();
        for (quint32 i = 0; i < dict.EntryCount(); ++i) {
            // Strictly less, so a key stored twice fails as well as one out of order.
            if (i > 0) QVERIFY(e[i - 1].Key() < e[i].Key());
            // The address is compared, not the value, so Find must land on this very entry.
            QCOMPARE(dict.Find(e[i].Key()), &e[i]);
        }
    }

    void realCodes()
    {
        CCodeDict wb86;
        QVERIFY(wb86.Load(QStringLiteral(KEYWELL_APP_DIR "winwb86U.dat")));
        QCOMPARE(wb86.Find(u"工")->Value(), QStringView(u"a"));
        QCOMPARE(wb86.Find(u"中国")->Value(), QStringView(u"khlg"));
        CCodeDict pinyin;
        QVERIFY(pinyin.Load(QStringLiteral(KEYWELL_APP_DIR "winqpU.dat")));
        QCOMPARE(pinyin.Find(u"中国")->Value(), QStringView(u"zhongguo"));
        // Only the first six characters are compared: le has to come first and a reading beginning
        // with lia second, whatever follows.
        QCOMPARE(pinyin.Find(u"了")->Value().left(6), QStringView(u"le lia"));
    }
};

QTEST_GUILESS_MAIN(TestCodeDict)
#include "tst_ccodedict.moc"
