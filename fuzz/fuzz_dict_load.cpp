// libFuzzer target: any byte string handed to CCodeDict::Load must either be
// refused or load into a dictionary whose every entry can be looked up
// without reading outside the file image.
#include "dict/ccodedict.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <cstdint>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzInput::WriteScratch(
        u"dict.dat"_s, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CCodeDict dict;
    if (!dict.Load(path)) return 0;
    (void)dict.Name();
    std::vector<const DT*> list;
    const DT* entries = dict.Entries();
    for (quint32 i = 0; i < dict.EntryCount(); ++i) {
        const QStringView key = entries[i].Key();
        (void)entries[i].Value().size();
        (void)dict.Find(key);
        std::vector<CHARDATA> cells(size_t(key.size()));
        for (qsizetype k = 0; k < key.size(); ++k)
            cells[size_t(k)].target = key[k].unicode();
        if (!cells.empty())
            dict.FindWords(cells[0].target, cells.data(), cells.data() + cells.size(),
                           CCodeDict::Target, list);
    }
    return 0;
}
