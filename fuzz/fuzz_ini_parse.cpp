// libFuzzer target: any settings file must parse, write back byte for byte
// (an odd-length UTF-16 file loses only its stray last byte), and take a new
// value that a fresh parse of the written bytes finds again.
#include "common/inifile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile ini = IniFile::FromBytes(bytes);
    const bool stray = ini.IsUtf16() && bytes.size() % 2 != 0;
    if (ini.ToBytes() != (stray ? bytes.chopped(1) : bytes)) std::abort();
    (void)ini.GetInt(u"InterFace", u"TextColor", 0);

    if (!ini.SetValue(u"ItemInfo", u"FileName", u"Data\\中文测试\\a.txt"_s)) std::abort();
    if (!ini.SetInt(u"InterFace", u"TextColor", 7)) std::abort();
    const IniFile back = IniFile::FromBytes(ini.ToBytes());
    if (back.GetString(u"ItemInfo", u"FileName", {}) != u"Data\\中文测试\\a.txt"_s) std::abort();
    if (back.GetInt(u"InterFace", u"TextColor", 0) != 7) std::abort();
    if (back.ToBytes() != ini.ToBytes()) std::abort();
    return 0;
}
