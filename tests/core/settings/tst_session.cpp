#include "common/programfolder.h"
#include "dict/ccodedict.h"
#include "settings/session.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The files of the program's data folder that this process has mapped.
QStringList mappedDictionaries(const QString& folder)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly)) return {u"/proc/self/maps unreadable"_s};
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    QStringList names;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at < 0) continue;
        const QString path = QFile::decodeName(line.mid(at));
        if (path.startsWith(root) && !names.contains(path.mid(root.size())))
            names << path.mid(root.size());
    }
    names.sort();
    return names;
}

} // namespace

// A dictionary is read the first time someone asks for it, from the
// program's data, and not before: start-up pays only for the one it uses.
class TestSession : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void dictionariesLoadOnFirstUse()
    {
        QVERIFY(dir.isValid());
        for (const char* name : {"winwb86U.dat", "winwb98U.dat"})
            QVERIFY(QFile::copy(QStringLiteral(KEYWELL_APP_DIR) + QLatin1StringView(name),
                                dir.filePath(QLatin1StringView(name))));
        // No pinyin file: its lookups answer nothing.
        SetProgramFolder(dir.path());
        QCOMPARE(mappedDictionaries(dir.path()), QStringList());

        const CCodeDict& wubi98 = Session::Dict(Session::Wubi98);
        QVERIFY(wubi98.IsLoaded());
        QCOMPARE(wubi98.Name(), u"五笔98版"_s);
        QCOMPARE(mappedDictionaries(dir.path()), QStringList{u"winwb98U.dat"_s});
        QCOMPARE(&Session::Dict(Session::Wubi98), &wubi98); // loaded once

        const CCodeDict& pinyin = Session::Dict(Session::Pinyin);
        QVERIFY(!pinyin.IsLoaded());
        QVERIFY(!pinyin.Find(u"中"));

        QCOMPARE(Session::Dict(Session::Wubi86).Find(u"中")->Value(), QStringView(u"k"));
        QCOMPARE(mappedDictionaries(dir.path()),
                 (QStringList{u"winwb86U.dat"_s, u"winwb98U.dat"_s}));
    }

    void fileNames()
    {
        QCOMPARE(Session::DictionaryFile(Session::Wubi86), u"winwb86U.dat"_s);
        QCOMPARE(Session::DictionaryFile(Session::Wubi98), u"winwb98U.dat"_s);
        QCOMPARE(Session::DictionaryFile(Session::Pinyin), u"winqpU.dat"_s);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
