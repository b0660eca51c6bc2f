/*
 * Holds the signed-in user's name and the code dictionaries as function-local statics, which are
 * created on first use and shared by the whole process. Dict picks a slot by code type and loads
 * its file on the first request.
 */
#include "session.h"

#include "common/programfolder.h"
#include "dict/ccodedict.h"

#include <array>

namespace {

QString& userName()
{
    static QString name;
    return name;
}

} // namespace

CCodeDict& Session::Dict(CodeType which)
{
    struct Slot
    {
        CCodeDict dict;
        bool tried = false;
    };
    static std::array<Slot, DictionaryCount> slots;
    Slot& slot = slots[std::size_t(qBound(0, int(which), DictionaryCount - 1))];
    if (!slot.tried) {
        // Set before loading, so a file that fails to load is not tried again on later calls.
        slot.tried = true;
        // A missing or broken file leaves it empty: its lookups answer nothing.
        slot.dict.Load(NativePath(DictionaryFile(which)));
    }
    return slot.dict;
}

QString Session::DictionaryFile(CodeType which)
{
    static const char16_t* const files[DictionaryCount] = {u"winwb86U.dat", u"winwb98U.dat",
                                                           u"winqpU.dat"};
    return QString::fromUtf16(files[qBound(0, int(which), DictionaryCount - 1)]);
}

QString Session::UserName()
{
    return userName();
}

void Session::SetUserName(const QString& name)
{
    userName() = name;
}
