// The lesson library and the other data the build lays into the program
// folder, checked against the rules the program reads them by.
#include "common/loadimagefile.h"
#include "dict/ccodedict.h"
#include "lessons/currentlesson.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "lessons/wubiradicals.h"
#include "support/filebytes.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// Paths are made by appending straight to this, as in appDir + winqpU.dat, so it has to end in a
// slash.
const QString appDir = QString::fromUtf8(KEYWELL_APP_DIR);

QString native(const QString& relative)
{
    return appDir + QString(relative).replace(u'\\', u'/');
}

struct Lesson
{
    bool ok = false;
    QString text;
    QString encoding;
};

// A file that does not open leaves ok false and the text empty. The budget is the file's whole
// length, so nothing is cut and no trimming is needed.
Lesson readLesson(const QString& path)
{
    Lesson lesson;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return lesson;
    lesson.ok = ReadLessonText(file, quint32(file.size()), false, lesson.text, lesson.encoding);
    return lesson;
}

// Lesson files directly or further below a category folder, relative to the
// program folder with '\' separators.
QStringList lessonsOf(int category)
{
    QStringList list;
    const QString folder = native(StandardLessonCategories()[category].folder);
    QDirIterator it(folder, {u"*.txt"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Cutting off appDir leaves the stored form of the name once the slashes become
        // backslashes, the form IsBuiltInLesson and native expect.
        QString rel = it.next().mid(appDir.size());
        list << rel.replace(u'/', u'\\');
    }
    // A directory walk has no fixed order; sorting gives the same order of rows on every run.
    list.sort();
    return list;
}

// The blank-separated items of a lesson.
QStringList itemsOf(const QString& text)
{
    return text.split(QRegularExpression(u"[ \\r\\n]+"_s), Qt::SkipEmptyParts);
}

bool isIdeograph(QChar c)
{
    return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
}

const CCodeDict& dictionary(int version)
{
    // Each dictionary is loaded on first use and then kept for the life of the process. A version
    // other than 98 gives the 86 one, and a load that fails is tried again on the next call.
    static CCodeDict wb86;
    static CCodeDict wb98;
    CCodeDict& dict = version == 98 ? wb98 : wb86;
    if (!dict.IsLoaded())
        dict.Load(appDir + (version == 98 ? u"winwb98U.dat"_s : u"winwb86U.dat"_s));
    return dict;
}

const CCodeDict& pinyinDictionary()
{
    static CCodeDict dict;
    if (!dict.IsLoaded()) dict.Load(appDir + u"winqpU.dat"_s);
    return dict;
}

QString codeOf(int version, QStringView key)
{
    const DT* dt = dictionary(version).Find(key);
    // An unknown key gives an empty string, which the tests take as having no code. The value can
    // hold more than the code, such as fcu 2, where a number follows a blank.
    return dt ? dt->Value().toString() : QString();
}

TextLanguage expectedLanguage(int category)
{
    switch (category) {
    case CatBaseKey:
    case CatNumKey:
    case CatEngText:
    case CatEngTest:
        return TextLanguage::English;
    default:
        return TextLanguage::Chinese;
    }
}

// The collections the build makes from texts in Debian packages: the
// folders below the article and test folders, each a block of Data\SOURCES.
const int libraryCategories[] = {CatWbText, CatChiTest, CatEngText, CatEngTest};

using SourceBlock = QMap<QString, QString>;

// Splits the file into blocks of Key: value lines. A Folder line opens a new block, and lines
// before the first one are dropped; blank lines and lines that start with # are skipped. A file
// that cannot be opened gives an empty list, which then differs from the folders on disk.
QList<SourceBlock> readSources(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<SourceBlock> blocks;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'#') || line.isEmpty()) continue;
        const QString key = line.section(u": "_s, 0, 0);
        if (key == u"Folder") blocks.append(SourceBlock());
        // Everything after the first colon and blank is the value, so Source: a: b gives the key
        // Source and the value a: b.
        if (!blocks.isEmpty()) blocks.last()[key] = line.section(u": "_s, 1);
    }
    return blocks;
}

// Relative path ('\' separated, ending in '\') of every collection folder.
QStringList collectionFolders()
{
    QStringList folders;
    for (int category : libraryCategories) {
        const QString folder = StandardLessonCategories()[category].folder;
        for (const QString& name :
             QDir(native(folder)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders << folder + name + u'\\';
    }
    folders.sort();
    return folders;
}

// Every file below a folder, by its path relative to that folder.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    // The root has to end in a slash, or the keys would begin with one. A file that cannot be read
    // is left out, so a comparison of keys notices it.
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly)) files[it.filePath().mid(root.size())] = file.readAll();
    }
    return files;
}

// What a learner types in a Chinese lesson: the punctuation an input
// method gives from the keyboard, and characters of the GBK code page that
// every dictionary gives a code (so the hint never comes up empty).
bool typableInChinese(QChar c)
{
    if (u"，。、；：？！“”‘’《》（）·—…"_s.contains(c)) return true;
    // Accepts 3400 to 4DFF besides the basic block. Surrogates lie outside both, so a character
    // that needs a pair is refused here.
    if (!isIdeograph(c) && !(c.unicode() >= 0x3400 && c.unicode() < 0x4E00)) return false;
    // The encoder and decoder are made anew for each character, because an error would stay set in
    // them and fail those that follow.
    QStringEncoder encode("GBK");
    QStringDecoder decode("GBK");
    // The round trip has to give back the same character: a substitute written for one that GBK
    // lacks would not.
    const QString back = decode.decode(encode.encode(QStringView(&c, 1)));
    if (encode.hasError() || decode.hasError() || back != QString(c)) return false;
    // The character needs an entry in all three dictionaries, Wubi 86, Wubi 98 and Pinyin; one
    // missing is enough to refuse it.
    return !codeOf(86, QStringView(&c, 1)).isEmpty() && !codeOf(98, QStringView(&c, 1)).isEmpty() &&
           pinyinDictionary().Find(QStringView(&c, 1));
}

} // namespace

// Works on the finished program folder named by KEYWELL_APP_DIR, so the build must have laid out
// its data first. The folder is read and not written: output of the generator goes to temporary
// folders.
class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here skips the whole class. Without the dictionaries every code would come up
        // empty, and the later tests would blame the lessons.
        QVERIFY(dictionary(86).IsLoaded());
        QVERIFY(dictionary(98).IsLoaded());
    }

    void builtInLessonsExist()
    {
        // Checks the two sides against each other: each listed name has a file, and the path put
        // together from category folder and name is recognised by IsBuiltInLesson.
        for (int c = 0; c < CategoryCount; ++c) {
            for (const QString& name : BuiltInLessons(c)) {
                const QString rel = StandardLessonCategories()[c].folder + name;
                QVERIFY2(QFile::exists(native(rel)), qPrintable(rel));
                QVERIFY(IsBuiltInLesson(rel));
            }
        }
        QVERIFY2(QFile::exists(native(CurrentLesson::DefaultFile())),
                 "the guide a new user starts with");
    }

    // Every shipped lesson reads whole, decodes cleanly and has its
    // category's language.
    void everyLessonReads_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("lesson");
        // The loop ends before CatWrongWord, so neither that category nor a later one is searched
        // for shipped lessons.
        for (int c = 0; c < CatWrongWord; ++c)
            for (const QString& rel : lessonsOf(c))
                QTest::addRow("%s", qPrintable(rel)) << c << rel;
    }
    void everyLessonReads()
    {
        QFETCH(int, category);
        QFETCH(QString, lesson);
        const Lesson read = readLesson(native(lesson));
        QVERIFY(read.ok);
        QVERIFY(!read.text.isEmpty());
        QVERIFY2(!read.text.contains(QChar(0xFFFD)), "decoding error");
        QVERIFY2(!read.text.contains(QChar(0)), "zero code unit");
        QCOMPARE(TextLanguageOf(read.text), expectedLanguage(category));
        // Lines end in CR LF or LF; a line break never ends a lesson.
        QVERIFY(!read.text.contains(QRegularExpression(u"\\r(?!\\n)"_s)));
        QVERIFY(!read.text.endsWith(u'\n'));
        // English lessons must be printable ASCII, 20 to 7E, plus line breaks, which leaves out
        // tabs and curly quotes.
        if (expectedLanguage(category) == TextLanguage::English) {
            for (QChar ch : read.text)
                QVERIFY2(ch.unicode() < 0x7F &&
                             (ch.unicode() >= 0x20 || ch == u'\r' || ch == u'\n'),
                         qPrintable(QString(ch)));
        }
    }

    void libraryHasEnoughOfEverything()
    {
        const QList<std::pair<int, int>> least{
            {CatBaseKey, 12}, {CatNumKey, 6},    {CatEngText, 6}, {CatWbText, 6},
            {CatChiTest, 7},  {CatEngTest, 6},   {CatZigen86, 5}, {CatWbBase86, 10},
            {CatZigen98, 5},  {CatWbBase98, 10},
        };
        // Gathers the encodings over the whole library: each of the four must occur at least once,
        // so removing the last lesson in one of them fails.
        QSet<QString> encodings;
        bool chineseAnsi = false;
        for (auto [category, count] : least) {
            const QStringList lessons = lessonsOf(category);
            QVERIFY2(lessons.size() >= count,
                     qPrintable(StandardLessonCategories()[category].caption));
            for (const QString& rel : lessons) {
                const Lesson read = readLesson(native(rel));
                encodings << read.encoding;
                // A plain ASCII file is reported as EncodingAnsi too, so the set above does not
                // prove that any Chinese lesson is in GBK.
                chineseAnsi = chineseAnsi || (read.encoding == EncodingAnsi &&
                                              TextLanguageOf(read.text) == TextLanguage::Chinese);
            }
        }
        QCOMPARE(encodings,
                 (QSet<QString>{EncodingUtf8, EncodingUtf16Le, EncodingUtf16Be, EncodingAnsi}));
        QVERIFY2(chineseAnsi, "a Chinese lesson in GBK");
    }

    // B01 to B12 bring in the keys a few at a time; capitals come in B11,
    // punctuation and symbols in B12.
    void keyLessonsProgress()
    {
        // The keys each of the first ten lessons adds. The last entry is empty: the tenth lesson
        // brings nothing new and may use all the letters so far.
        const QStringList newLetters{u"fj"_s,   u"dk"_s,     u"sl"_s,    u"a"_s,  u"gh"_s,
                                     u"eiru"_s, u"tywoqp"_s, u"vmbnc"_s, u"zx"_s, QString()};
        QString allowed;
        const QStringList& names = BuiltInLessons(CatBaseKey);
        for (int i = 0; i < 12; ++i) {
            const QString text =
                readLesson(native(StandardLessonCategories()[CatBaseKey].folder + names[i])).text;
            QSet<QChar> used;
            for (QChar c : text)
                if (c != u' ' && c != u'\r' && c != u'\n') used << c;
            if (i < 10) {
                // The allowance grows from lesson to lesson: the third may use fjdksl. Each new
                // key must occur, and nothing outside the allowance may.
                allowed += newLetters[i];
                for (QChar c : newLetters[i])
                    QVERIFY2(used.contains(c), qPrintable(names[i] + c));
                for (QChar c : used)
                    QVERIFY2(allowed.contains(c), qPrintable(names[i] + u": "_s + c));
            } else if (i == 10) {
                bool capitals = false;
                for (QChar c : used) {
                    // The eleventh lesson holds letters alone, and at least one of them is a
                    // capital.
                    QVERIFY2(c.isLetter(), qPrintable(names[i] + u": "_s + c));
                    capitals = capitals || c.isUpper();
                }
                QVERIFY(capitals);
            } else {
                int punctuation = 0;
                for (QChar c : used)
                    punctuation += !c.isLetterOrNumber();
                QVERIFY(punctuation >= 25);
            }
        }
        // The steps add 2, 2, 2, 1, 2, 4, 6, 5, 2 and 0 letters, which makes 26.
        QCOMPARE(allowed.size(), 26);
    }

    // Number lessons use only keys the keypad has as well as the main row.
    void numberLessonsFitTheKeypad()
    {
        const QString keypad = u"0123456789.+-*/ \r\n"_s;
        QSet<QChar> digits;
        for (const QString& name : BuiltInLessons(CatNumKey)) {
            const QString text =
                readLesson(native(StandardLessonCategories()[CatNumKey].folder + name)).text;
            for (QChar c : text) {
                QVERIFY2(keypad.contains(c), qPrintable(name + u": "_s + c));
                if (c.isDigit()) digits << c;
            }
        }
        // Collected over the number lessons together: one lesson need not use every digit, but the
        // set of them must.
        QCOMPARE(digits.size(), 10);
    }

    // Every Chinese character of the Wubi articles and the Chinese tests can
    // be typed and hinted in both Wubi versions.
    void chineseTextsHaveCodes()
    {
        for (int category : {int(CatWbText), int(CatChiTest)}) {
            for (const QString& rel : lessonsOf(category)) {
                const QString text = readLesson(native(rel)).text;
                for (QChar c : text) {
                    // Anything outside the basic ideographs, such as punctuation, is passed over:
                    // no code is asked for it.
                    if (!isIdeograph(c)) continue;
                    QVERIFY2(!codeOf(86, QStringView(&c, 1)).isEmpty(),
                             qPrintable(rel + u": "_s + c));
                    QVERIFY2(!codeOf(98, QStringView(&c, 1)).isEmpty(),
                             qPrintable(rel + u": "_s + c));
                }
            }
        }
    }

    // In radical practice the key a radical is typed with is the first
    // letter of its code: lesson n drills zone n, then reviews zones 1 to n.
    void radicalLessons_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("86") << 86;
        QTest::newRow("98") << 98;
    }
    void radicalLessons()
    {
        QFETCH(int, version);
        const int category = version == 98 ? CatZigen98 : CatZigen86;
        const QStringList& names = BuiltInLessons(category);
        QSet<QChar> allKeys;
        // names is indexed from 0, so zone 1 is the first file. This relies on BuiltInLessons
        // listing the radical lessons in zone order.
        for (int zone = 1; zone <= 5; ++zone) {
            const QString text =
                readLesson(native(StandardLessonCategories()[category].folder + names[zone - 1]))
                    .text;
            QSet<QChar> keys;
            for (QChar c : text) {
                if (c == u' ' || c == u'\r' || c == u'\n') continue;
                const QString code = codeOf(version, QStringView(&c, 1));
                QVERIFY2(!code.isEmpty(), qPrintable(QString(c)));
                // Lesson 3 may hold characters of zones 1 to 3, but one whose code begins in zone
                // 4 fails.
                QVERIFY2(WubiZone(code[0].unicode()) <= zone, qPrintable(QString(c) + code));
                keys << code[0];
            }
            // Review alone would satisfy the check above, so each key of the lesson's own zone
            // must also turn up.
            for (const WubiKeyRadicals& key : WubiRadicals(version))
                if (WubiZone(key.key) == zone)
                    QVERIFY2(keys.contains(QChar(key.key)), qPrintable(names[zone - 1]));
            allKeys |= keys;
        }
        // Five zones of five keys: Wubi uses the letters a to y and leaves out z.
        QCOMPARE(allKeys.size(), 25);
    }

    void basicLessons_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("86") << 86;
        QTest::newRow("98") << 98;
    }
    void basicLessons()
    {
        QFETCH(int, version);
        const int category = version == 98 ? CatWbBase98 : CatWbBase86;
        const QStringList& names = BuiltInLessons(category);
        // One list of items per lesson in the order of names, so items[0] is lesson 01 and
        // items[9] lesson 10.
        QList<QStringList> items;
        for (const QString& name : names)
            items << itemsOf(
                readLesson(native(StandardLessonCategories()[category].folder + name)).text);

        // 01 to 04: characters by the length of their code; a character no
        // code gives first ("fcu 2": fcu gives 去) has no short code to drill.
        for (int length = 1; length <= 4; ++length) {
            for (const QString& item : items[length - 1]) {
                QCOMPARE(item.size(), 1);
                const QString value = codeOf(version, item);
                // In lesson 03 a value must be exactly three characters long. Lesson 04 also takes
                // a value with a blank, such as fcu 2, which is five long.
                QVERIFY2(value.size() == length || (length == 4 && value.contains(u' ')),
                         qPrintable(names[length - 1] + item));
            }
        }
        QCOMPARE(QSet<QString>(items[0].begin(), items[0].end()).size(), 25);
        QVERIFY(items[1].size() >= 300);
        QVERIFY(items[2].size() >= 300 && items[3].size() >= 300);
        // 05 to 08: words of two, three, four and more characters.
        for (int n = 2; n <= 5; ++n) {
            // n picks both the word length and the lesson: n = 2 reads items[4], lesson 05, and n
            // = 5 reads items[7], lesson 08, where five stands for five or more.
            QVERIFY(items[n + 2].size() >= 100);
            for (const QString& word : items[n + 2]) {
                QVERIFY2(n == 5 ? word.size() >= 5 : word.size() == n, qPrintable(word));
                QVERIFY2(!codeOf(version, word).isEmpty(), qPrintable(word));
            }
        }
        // 09 and 10: the 1500 most common characters, then the next 1500.
        const QSet<QString> first(items[8].begin(), items[8].end());
        const QSet<QString> next(items[9].begin(), items[9].end());
        // 1500 items and 1500 distinct ones together mean that no character comes twice.
        QCOMPARE(items[8].size(), 1500);
        QCOMPARE(first.size(), 1500);
        QCOMPARE(next.size(), 1500);
        QVERIFY(!first.intersects(next));
        for (const QString& common : {u"的"_s, u"是"_s, u"中"_s, u"人"_s, u"国"_s})
            QVERIFY2(first.contains(common), qPrintable(common));
    }

    // Every collection folder is named in SOURCES with the text it was made
    // from, its Debian package (one the set-up installs), its upstream and
    // licence, and the number of lessons it holds. The library is worth
    // months: hundreds of Chinese lessons and more than a hundred English.
    void sourcesNameEveryCollection()
    {
        const QList<SourceBlock> blocks = readSources(native(u"Data\\SOURCES"_s));
        QStringList listed;
        for (const SourceBlock& b : blocks)
            listed << b.value(u"Folder"_s);
        listed.sort();
        // Both lists are sorted, so equality means that no folder lacks a block, no block lacks a
        // folder and none is listed twice.
        QCOMPARE(listed, collectionFolders());

        QFile packageList(QStringLiteral(KEYWELL_SOURCE_DIR "scripts/packages.txt"));
        QVERIFY(packageList.open(QIODevice::ReadOnly));
        // Split into whole lines: a package counts as listed when its name fills a line by itself.
        const QStringList packages = QString::fromUtf8(packageList.readAll()).split(u'\n');
        int chinese = 0;
        int english = 0;
        for (const SourceBlock& b : blocks) {
            const QString& folder = b.value(u"Folder"_s);
            for (const QString& field : {u"Collection"_s, u"Source"_s, u"Upstream"_s, u"Licence"_s})
                QVERIFY2(!b.value(field).isEmpty(), qPrintable(folder + field));
            QVERIFY2(packages.contains(b.value(u"Package"_s)), qPrintable(b.value(u"Package"_s)));
            const qsizetype lessons =
                QDir(native(folder)).entryList({u"*.txt"_s}, QDir::Files).size();
            QCOMPARE(b.value(u"Lessons"_s).toLongLong(), lessons);
            // The number left out is not compared with anything; the entry just has to be there
            // and be a number. A missing one gives an empty string, which does not convert.
            bool counted = false;
            b.value(u"Left out"_s).toInt(&counted);
            QVERIFY2(counted, qPrintable(folder));
            (folder.startsWith(StandardLessonCategories()[CatEngText].folder) ||
                     folder.startsWith(StandardLessonCategories()[CatEngTest].folder)
                 ? english
                 : chinese) += int(lessons);
        }
        QVERIFY2(chinese >= 300, qPrintable(QString::number(chinese)));
        QVERIFY2(english >= 100, qPrintable(QString::number(english)));
    }

    // Each collection's lessons: the program's own lesson format, numbered
    // names, only what a learner can type, and a length for one sitting
    // (100 to 400 characters of Chinese, 150 to 400 English words).
    void collectionLessons_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString& folder : collectionFolders())
            QTest::addRow("%s", qPrintable(folder)) << folder;
    }
    void collectionLessons()
    {
        QFETCH(QString, folder);
        const bool english = folder.startsWith(StandardLessonCategories()[CatEngText].folder) ||
                             folder.startsWith(StandardLessonCategories()[CatEngTest].folder);
        // The lazy prefix stops at the first run of three or four digits followed by a blank:
        // abc012 title.txt gives abc, 012 and title.
        static const QRegularExpression named(u"^(.+?)(\\d{3,4}) (.+)\\.txt$"_s);
        // No name filter here: a stray file of another kind fails the match below. Sorting by name
        // follows the numbers as long as they are equally wide.
        const QStringList names = QDir(native(folder)).entryList(QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        QString prefix;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString& name = names[i];
            const QRegularExpressionMatch m = named.match(name);
            QVERIFY2(m.hasMatch(), qPrintable(name));
            // The first file sets the prefix the others must share, and the numbers run from 1
            // without a gap.
            if (i == 0) prefix = m.captured(1);
            QCOMPARE(m.captured(1), prefix);
            QCOMPARE(m.captured(2).toInt(), i + 1);

            QFile file(native(folder + name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // An odd byte count would mean half a unit at the end, which the division below would
            // drop silently.
            QVERIFY2(bytes.startsWith("\xFF\xFE") && bytes.size() % 2 == 0, qPrintable(name));
            const QString text = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
            const QStringList lines = text.split(u"\r\n"_s);
            qsizetype size = 0;
            for (const QString& line : lines) {
                // A line break at the end of the file would leave an empty last line, so this
                // rules it out too.
                QVERIFY2(!line.isEmpty() && line.trimmed() == line, qPrintable(name));
                // Splitting has used up the CR LF pairs; what is left would be a lone CR or LF.
                QVERIFY2(!line.contains(u'\r') && !line.contains(u'\n'), qPrintable(name));
                for (QChar c : line) {
                    if (english)
                        QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F,
                                 qPrintable(name + u": "_s + c));
                    else
                        QVERIFY2(typableInChinese(c), qPrintable(name + u": "_s + c));
                }
                // English is measured in words, Chinese in characters with punctuation included;
                // line breaks count in neither.
                size += english ? line.split(u' ').size() : line.size();
            }
            QCOMPARE(TextLanguageOf(text), english ? TextLanguage::English : TextLanguage::Chinese);
            QVERIFY2(size >= (english ? 150 : 100) && size <= 400,
                     qPrintable(name + u": "_s + QString::number(size)));
        }
    }

    // A Chinese collection as a learner goes through it: no passage comes
    // twice (no clause of five characters or more, titles aside, stands in
    // two lessons), every quotation closes in the lesson that opens it, and
    // a lesson of several poems is named by the first with "等".
    void chineseCollectionsRead_data()
    {
        QTest::addColumn<QString>("folder");
        for (const QString& folder : collectionFolders())
            if (!folder.startsWith(StandardLessonCategories()[CatEngText].folder) &&
                !folder.startsWith(StandardLessonCategories()[CatEngTest].folder))
                QTest::addRow("%s", qPrintable(folder)) << folder;
    }
    void chineseCollectionsRead()
    {
        QFETCH(QString, folder);
        static const QRegularExpression mark(u"[，。、；：？！“”‘’《》（）·—…]"_s);
        static const QRegularExpression named(u"^.+?\\d{3} (.+)\\.txt$"_s);
        static const QRegularExpression title(u"^《([^》]+)》"_s);
        QHash<QString, QString> lessonOf; // clause -> the lesson holding it
        QStringList repeated;
        qsizetype clauses = 0;
        int several = 0;
        const QStringList names = QDir(native(folder)).entryList({u"*.txt"_s}, QDir::Files);
        QVERIFY(names.size() >= 20);
        for (const QString& name : names) {
            const QString text = readLesson(native(folder + name)).text;
            QVERIFY2(!text.isEmpty(), qPrintable(name));
            // A stack of the quotation marks still open. For “a‘b’c” it holds “, then “‘, then “
            // again, and is empty at the end; a closing mark that does not fit the last one opened
            // fails.
            QString open;
            for (QChar c : text) {
                if (c == u'“' || c == u'‘') {
                    open += c;
                } else if (c == u'”' || c == u'’') {
                    QVERIFY2(!open.isEmpty() && open.back() == (c == u'”' ? u'“' : u'‘'),
                             qPrintable(name));
                    open.chop(1);
                }
            }
            QVERIFY2(open.isEmpty(), qPrintable(name + u" leaves a quotation open"_s));

            QStringList titles;
            for (const QString& line : text.split(u"\r\n"_s)) {
                // Title lines are collected and take no part in the clause comparison, so the same
                // title in two lessons is no repeat.
                if (const auto m = title.match(line); m.hasMatch()) {
                    titles << m.captured(1);
                    continue;
                }
                for (const QString& clause : line.split(mark, Qt::SkipEmptyParts)) {
                    // Clauses under five characters are neither compared nor counted in clauses,
                    // the base of the share below.
                    if (clause.size() < 5) continue;
                    ++clauses;
                    // An unseen clause gives an empty string. A clause repeated within one lesson
                    // is not counted, since its stored name is this lesson's.
                    const QString first = lessonOf.value(clause);
                    if (!first.isEmpty() && first != name)
                        repeated << clause + u" ("_s + first + u", "_s + name + u')';
                    else
                        lessonOf.insert(clause, name);
                }
            }
            const QString label = named.match(name).captured(1);
            QVERIFY2(!label.isEmpty(), qPrintable(name));
            // A text that opens with a title and has two or more is a group of poems; text before
            // the first title exempts it.
            if (titles.size() >= 2 && text.startsWith(u'《')) {
                ++several;
                // Without its 等, up to eight characters of the label must follow the opening 《: a
                // label 春晓等 fits a text that begins 《春晓》.
                QVERIFY2(label.endsWith(u'等') && text.mid(1).startsWith(label.chopped(1).left(8)),
                         qPrintable(name));
            } else if (titles.size() == 1 && text.startsWith(u'《')) {
                QVERIFY2(!label.endsWith(u'等'), qPrintable(name));
            }
        }
        // qMax keeps a collection without a countable clause from dividing by zero.
        const double share = 100.0 * double(repeated.size()) / double(qMax<qsizetype>(clauses, 1));
        qInfo("%s: %lld lessons, %d of several poems; %lld of %lld clauses stand in an earlier "
              "lesson (%.2f%%)",
              qPrintable(folder), names.size(), several, repeated.size(), clauses, share);
        // The Tao Te Ching, whole in its chapters, says a few clauses twice.
        if (!folder.endsWith(u"道德经\\"_s))
            QVERIFY2(repeated.isEmpty(), qPrintable(repeated.mid(0, 10).join(u"; "_s)));
        // This limit holds for the exception above as well: 24 repeats in 1000 clauses, 2.4 per
        // cent, pass and 25 do not.
        QVERIFY2(share < 2.5, qPrintable(repeated.mid(0, 10).join(u"; "_s)));
    }

    // The generator makes the same bytes from the same texts, and the
    // program folder holds exactly what it makes.
    void libraryIsRepeatable()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(first.isValid() && second.isValid());
        const QStringList sources =
            QString::fromUtf8(KEYWELL_LIBRARY_SOURCES).split(u'|', Qt::SkipEmptyParts);
        for (QTemporaryDir* dir : {&first, &second}) {
            QProcess tool;
            // The arguments are the command, three dictionaries, two Unihan files, the sources
            // and, last, the folder to fill, which is the one thing that differs between the runs.
            tool.start(QString::fromUtf8(KEYWELL_DATAGEN),
                       QStringList{u"library"_s, appDir + u"winwb86U.dat"_s,
                                   appDir + u"winwb98U.dat"_s, appDir + u"winqpU.dat"_s,
                                   QString::fromUtf8(KEYWELL_UNIHAN_VARIANTS),
                                   QString::fromUtf8(KEYWELL_UNIHAN_MAPPINGS)} +
                           sources + QStringList{dir->path()});
            // Also false when the tool could not be started, so the exit code below belongs to a
            // run that ended.
            QVERIFY(tool.waitForFinished(60000));
            QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
        }
        const QMap<QString, QByteArray> made = filesBelow(first.path() + u'/');
        QVERIFY(made.size() > 400);
        QVERIFY(made == filesBelow(second.path() + u'/'));

        // The program folder holds other lessons as well, so the comparison takes the collection
        // folders and SOURCES and nothing else.
        QMap<QString, QByteArray> built;
        for (const QString& folder : collectionFolders()) {
            const QString relative = QString(folder).replace(u'\\', u'/');
            const QMap<QString, QByteArray> files = filesBelow(appDir + relative);
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                built[relative + it.key()] = it.value();
        }
        QFile sourcesFile(native(u"Data\\SOURCES"_s));
        QVERIFY(sourcesFile.open(QIODevice::ReadOnly));
        built[u"Data/SOURCES"_s] = sourcesFile.readAll();
        QCOMPARE(built.keys(), made.keys());
        QVERIFY(built == made);
    }

    // The tips file: UTF-16LE with its mark, CR LF lines, the five sections
    // and enough tips in each; no tip holds a '[' that would cut its section.
    void tipsFile()
    {
        QFile file(native(u"Data\\提示\\提示.txt"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QCOMPARE(bytes.size() % 2, 0);
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        QVERIFY(text.endsWith(u"\r\n"_s));
        QVERIFY(!text.contains(QRegularExpression(u"\\r(?!\\n)|(?<!\\r)\\n"_s)));

        QMap<QString, QStringList> sections;
        QString current;
        for (const QString& raw : text.split(u"\r\n"_s)) {
            const QString line = raw.trimmed();
            if (line.isEmpty()) continue;
            if (line.startsWith(u'[') && line.endsWith(u']')) {
                current = line.mid(1, line.size() - 2);
                QVERIFY2(!sections.contains(current), qPrintable(current));
                // Looking up the name creates an empty entry, so a section without tips still
                // appears in the keys and fails the count below.
                sections[current];
                continue;
            }
            QVERIFY2(!current.isEmpty(), "a tip before the first section");
            QVERIFY2(!line.contains(u'[') && !line.contains(u']'), qPrintable(line));
            sections[current] << line;
        }
        QStringList expected{u"共有"_s};
        // Several categories share a group, hence the test for a name already listed.
        for (const LessonCategory& c : StandardLessonCategories())
            if (!expected.contains(c.group)) expected << c.group;
        // A QMap gives its keys in order, so the expected list is sorted to match.
        expected.sort();
        QCOMPARE(sections.keys(), expected);
        for (auto it = sections.cbegin(); it != sections.cend(); ++it)
            QVERIFY2(it.value().size() >= 8, qPrintable(it.key()));
    }

    // A short, soft beep: 16-bit PCM in a RIFF WAVE file.
    void errorSound()
    {
        QFile file(native(u"Error.wav"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray b = file.readAll();
        QVERIFY(b.size() > 44);
        // Reads by byte offset, which need not be aligned, and gives the same value on any byte
        // order.
        auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
        auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
        QCOMPARE(b.mid(0, 4), QByteArray("RIFF"));
        // The RIFF size leaves out its own 8 bytes of tag and length, and the data size at 40
        // leaves out the 44 bytes of header.
        QCOMPARE(u32(4), quint32(b.size() - 8));
        QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(16), 16u);
        QCOMPARE(u16(20), 1); // PCM
        const quint16 channels = u16(22);
        const quint32 rate = u32(24);
        QCOMPARE(u16(34), 16); // bits
        // Bytes per second: each channel's sample takes 2 bytes, so 22050 Hz mono gives 44100.
        QCOMPARE(u32(28), rate * channels * 2);
        QCOMPARE(b.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(40), quint32(b.size() - 44));
        const double seconds = double(b.size() - 44) / (rate * channels * 2);
        QVERIFY(seconds > 0.05 && seconds < 0.5);
        int peak = 0;
        // Samples are widened to int before qAbs, because 32768 does not fit in 16 bits. The step
        // of 2 visits the samples of every channel.
        for (int at = 44; at + 1 < b.size(); at += 2)
            peak = qMax(peak, qAbs(int(qint16(u16(at)))));
        // 16384 is half of the full scale of 32768; the lower limit keeps the beep from being
        // silent.
        QVERIFY(peak > 3000 && peak < 16384);
        QCOMPARE(qAbs(int(qint16(u16(b.size() - 2)))) < 200, true); // fades out
    }

    // The default background: a BMP that tiles without a seam and keeps
    // text readable (pale, little contrast).
    void backgroundPicture()
    {
        const QString path = native(u"BackPic.bmp"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(2), QByteArray("BM"));
        const QImage image = LoadImageFile(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!image.isNull());
        QVERIFY(image.width() >= 64 && image.height() >= 64);
        // lo and hi start at the far ends so that the first pixel replaces them. seam takes the
        // largest grey difference between opposite edges, which touch when the picture is tiled.
        int lo = 255, hi = 0, seam = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int v = qGray(image.pixel(x, y));
                lo = qMin(lo, v);
                hi = qMax(hi, v);
            }
            seam = qMax(seam,
                        qAbs(qGray(image.pixel(0, y)) - qGray(image.pixel(image.width() - 1, y))));
        }
        for (int x = 0; x < image.width(); ++x)
            seam = qMax(seam,
                        qAbs(qGray(image.pixel(x, 0)) - qGray(image.pixel(x, image.height() - 1))));
        QVERIFY(lo >= 200);
        QVERIFY(hi - lo <= 30);
        QVERIFY(seam <= 3);
    }

    // A file the generator cannot write fails the build step, saying which.
    void generatorWriteFailuresFail_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("sound") << u"sound"_s;
        QTest::newRow("picture") << u"picture"_s;
    }

    void generatorWriteFailuresFail()
    {
        QFETCH(QString, command);
        QTemporaryDir dir;
        // A folder that cannot be made: a file has its name.
        const QString blocker = dir.filePath(u"blocker"_s);
        QVERIFY(WriteFileBytes(blocker, "x"));
        // The parent of this path is a plain file, so the folder for the output cannot be made and
        // the write has to fail, whatever rights the user has.
        const QString target = blocker + u"/out"_s;
        QProcess tool;
        tool.start(QString::fromUtf8(KEYWELL_DATAGEN), {command, target});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QVERIFY(tool.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(tool.readAllStandardError()).contains(blocker));
        QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
