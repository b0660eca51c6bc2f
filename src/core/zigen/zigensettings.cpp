#include "zigensettings.h"

#include "common/inifile.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto Users = u"Users";
constexpr auto ZigenType = u"ZigenType";
constexpr auto ZigenWnd = u"ZigenWnd";
constexpr auto Left = u"Left";
constexpr auto Top = u"Top";
} // namespace

ZigenSettings ZigenSettings::Load(const QString& path)
{
    ZigenSettings s;
    IniFile ini;
    if (!ini.Load(path)) return s;
    s.zigenType = ini.GetInt(Users, ZigenType, 0);
    if (const auto v = ini.Value(ZigenWnd, Left)) s.left = IniFile::ParseInt(*v);
    if (const auto v = ini.Value(ZigenWnd, Top)) s.top = IniFile::ParseInt(*v);
    return s;
}

bool ZigenSettings::Save(const QString& path, int zigenType, std::optional<QPoint> position,
                         WriteError* error)
{
    IniFile ini;
    // A file that exists but cannot be read is left alone rather than replaced.
    if (!ini.Load(path, error)) return false;
    bool ok = ini.SetInt(Users, ZigenType, zigenType);
    if (position) {
        ok = ini.SetInt(ZigenWnd, Left, position->x()) && ok;
        ok = ini.SetInt(ZigenWnd, Top, position->y()) && ok;
    }
    return ok && ini.Save(path, error);
}

QString ChartTypeArgumentFor(CodeType codeType)
{
    return IsWubi(codeType) ? QString::number(int(codeType)) : u"-1"_s;
}

int ChartTypeArgument(const QStringList& arguments)
{
    if (arguments.size() < 2) return -1;
    // Read as C's atoi reads: blanks, a sign, digits; the rest is ignored.
    const QString& arg = arguments.at(1);
    qsizetype i = 0;
    while (i < arg.size() && arg[i].isSpace())
        ++i;
    bool negative = false;
    if (i < arg.size() && (arg[i] == u'+' || arg[i] == u'-')) negative = arg[i++] == u'-';
    const qsizetype digits = i;
    qint64 value = 0;
    while (i < arg.size() && arg[i] >= u'0' && arg[i] <= u'9' && value < 10) {
        value = value * 10 + (arg[i].unicode() - u'0');
        ++i;
    }
    if (i == digits) return -1;
    if (negative) value = -value;
    return value == 0 || value == 1 ? int(value) : -1;
}
