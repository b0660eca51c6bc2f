// The lesson library and the other data the build lays into the program
// folder, checked against the rules the program reads them by.
#include "common/loadimagefile.h"
#include "dict/ccodedict.h"
#include "lessons/currentlesson.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "lessons/wubiradicals.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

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
        QString rel = it.next().mid(appDir.size());
        list << rel.replace(u'/', u'\\');
    }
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
    static CCodeDict wb86;
    static CCodeDict wb98;
    CCodeDict& dict = version == 98 ? wb98 : wb86;
    if (!dict.IsLoaded())
        dict.Load(appDir + (version == 98 ? u"winwb98U.dat"_s : u"winwb86U.dat"_s));
    return dict;
}

QString codeOf(int version, QStringView key)
{
    const DT* dt = dictionary(version).Find(key);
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

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dictionary(86).IsLoaded());
        QVERIFY(dictionary(98).IsLoaded());
    }

    void builtInLessonsExist()
    {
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
        QSet<QString> encodings;
        bool chineseAnsi = false;
        for (auto [category, count] : least) {
            const QStringList lessons = lessonsOf(category);
            QVERIFY2(lessons.size() >= count,
                     qPrintable(StandardLessonCategories()[category].caption));
            for (const QString& rel : lessons) {
                const Lesson read = readLesson(native(rel));
                encodings << read.encoding;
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
                allowed += newLetters[i];
                for (QChar c : newLetters[i])
                    QVERIFY2(used.contains(c), qPrintable(names[i] + c));
                for (QChar c : used)
                    QVERIFY2(allowed.contains(c), qPrintable(names[i] + u": "_s + c));
            } else if (i == 10) {
                bool capitals = false;
                for (QChar c : used) {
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
        for (int zone = 1; zone <= 5; ++zone) {
            const QString text =
                readLesson(native(StandardLessonCategories()[category].folder + names[zone - 1]))
                    .text;
            QSet<QChar> keys;
            for (QChar c : text) {
                if (c == u' ' || c == u'\r' || c == u'\n') continue;
                const QString code = codeOf(version, QStringView(&c, 1));
                QVERIFY2(!code.isEmpty(), qPrintable(QString(c)));
                QVERIFY2(WubiZone(code[0].unicode()) <= zone, qPrintable(QString(c) + code));
                keys << code[0];
            }
            for (const WubiKeyRadicals& key : WubiRadicals(version))
                if (WubiZone(key.key) == zone)
                    QVERIFY2(keys.contains(QChar(key.key)), qPrintable(names[zone - 1]));
            allKeys |= keys;
        }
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
        QList<QStringList> items;
        for (const QString& name : names)
            items << itemsOf(
                readLesson(native(StandardLessonCategories()[category].folder + name)).text);

        // 01 to 04: characters by the length of their code.
        for (int length = 1; length <= 4; ++length) {
            for (const QString& item : items[length - 1]) {
                QCOMPARE(item.size(), 1);
                QVERIFY2(codeOf(version, item).size() == length,
                         qPrintable(names[length - 1] + item));
            }
        }
        QCOMPARE(QSet<QString>(items[0].begin(), items[0].end()).size(), 25);
        QVERIFY(items[1].size() >= 300);
        QVERIFY(items[2].size() >= 300 && items[3].size() >= 300);
        // 05 to 08: words of two, three, four and more characters.
        for (int n = 2; n <= 5; ++n) {
            QVERIFY(items[n + 2].size() >= 100);
            for (const QString& word : items[n + 2]) {
                QVERIFY2(n == 5 ? word.size() >= 5 : word.size() == n, qPrintable(word));
                QVERIFY2(!codeOf(version, word).isEmpty(), qPrintable(word));
            }
        }
        // 09 and 10: the 1500 most common characters, then the next 1500.
        const QSet<QString> first(items[8].begin(), items[8].end());
        const QSet<QString> next(items[9].begin(), items[9].end());
        QCOMPARE(items[8].size(), 1500);
        QCOMPARE(first.size(), 1500);
        QCOMPARE(next.size(), 1500);
        QVERIFY(!first.intersects(next));
        for (const QString& common : {u"的"_s, u"是"_s, u"中"_s, u"人"_s, u"国"_s})
            QVERIFY2(first.contains(common), qPrintable(common));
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
                sections[current];
                continue;
            }
            QVERIFY2(!current.isEmpty(), "a tip before the first section");
            QVERIFY2(!line.contains(u'[') && !line.contains(u']'), qPrintable(line));
            sections[current] << line;
        }
        QStringList expected{u"共有"_s};
        for (const LessonCategory& c : StandardLessonCategories())
            if (!expected.contains(c.group)) expected << c.group;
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
        auto u16 = [&b](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
        auto u32 = [&b](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
        QCOMPARE(b.mid(0, 4), QByteArray("RIFF"));
        QCOMPARE(u32(4), quint32(b.size() - 8));
        QCOMPARE(b.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(16), 16u);
        QCOMPARE(u16(20), 1); // PCM
        const quint16 channels = u16(22);
        const quint32 rate = u32(24);
        QCOMPARE(u16(34), 16); // bits
        QCOMPARE(u32(28), rate * channels * 2);
        QCOMPARE(b.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(40), quint32(b.size() - 44));
        const double seconds = double(b.size() - 44) / (rate * channels * 2);
        QVERIFY(seconds > 0.05 && seconds < 0.5);
        int peak = 0;
        for (int at = 44; at + 1 < b.size(); at += 2)
            peak = qMax(peak, qAbs(int(qint16(u16(at)))));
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
};

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
