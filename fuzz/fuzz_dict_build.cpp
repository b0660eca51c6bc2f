// libFuzzer target: keywell-dict's build input. The parts of the input are
// the source table, the Unihan readings and up to two reference tables, all
// UTF-8 text as the tool reads them. The source is built in each of the
// three formats; every built file must load, and every entry must be found
// under its key with its value.
#include "dict/ccodedict.h"
#include "dict/dictbuilder.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QSet>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

void build(const QString& source, DictSourceFormat format, const DictReferences& references)
{
    const std::vector<DictEntry> entries = ParseDictSource(source, format, references);
    const QString name = u"五笔86版"_s;
    const QByteArray image = WriteDictionary(name, entries);

    CCodeDict dict;
    Check(dict.Load(FuzzInput::WriteScratch(u"built.dat"_s, image)), "built file loads");
    Check(dict.Name() == name, "name");
    QSet<QString> keys;
    for (const DictEntry& e : entries) {
        // Entries holding a zero are left out; of the rest the first of a key wins.
        if (e.key.isEmpty() || e.key.contains(QChar(0)) || e.value.contains(QChar(0)) ||
            keys.contains(e.key))
            continue;
        keys.insert(e.key);
        const DT* found = dict.Find(e.key);
        Check(found != nullptr, "entry not found");
        Check(found->Key() == e.key && found->Value() == e.value, "entry changed");
    }
    Check(dict.EntryCount() == quint32(keys.size()), "entry count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzInput::Split(data, size, 4);
    const QString source = QString::fromUtf8(parts[0]);
    DictReferences references;
    if (parts.size() > 1) references.unihanReadings = QString::fromUtf8(parts[1]);
    for (qsizetype i = 2; i < parts.size(); ++i)
        references.shapeTables << QString::fromUtf8(parts[i]);

    // The format its text shows is one of the three, as the tool picks it.
    (void)DetectDictSourceFormat(source);
    for (DictSourceFormat format :
         {DictSourceFormat::Libime, DictSourceFormat::Rime, DictSourceFormat::Tab})
        build(source, format, references);
    return 0;
}
