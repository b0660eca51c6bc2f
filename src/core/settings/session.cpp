#include "session.h"

#include "dict/ccodedict.h"

#include <array>

namespace {

QString& userName()
{
    static QString name;
    return name;
}

} // namespace

CCodeDict& Session::Dict(int which)
{
    static std::array<CCodeDict, DictionaryCount> dicts;
    return dicts[std::size_t(qBound(0, which, DictionaryCount - 1))];
}

QString Session::UserName()
{
    return userName();
}

void Session::SetUserName(const QString& name)
{
    userName() = name;
}
