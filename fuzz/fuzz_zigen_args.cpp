// libFuzzer target: zigen's command line and its keys in Config.ini. The
// first part of the input is argv (NUL between the arguments, the program
// name first), the second the Config.ini file.
#include "fuzzinput.h"
#include "zigen/zigensettings.h"

#include <QByteArray>
#include <QStringList>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = FuzzInput::Split(data, size, 2);
    QStringList arguments;
    for (const QByteArray& arg : parts[0].split('\0'))
        arguments << QString::fromLocal8Bit(arg);

    const int type = ChartTypeArgument(arguments);
    Check(type >= -1 && type <= 1, "chart type");
    if (arguments.size() >= 2) {
        // Read as atoi reads: blanks before the number and anything after it
        // change nothing.
        QStringList padded = arguments;
        padded[1] = u" \t"_s + padded[1];
        Check(ChartTypeArgument(padded) == type, "leading blanks");
        padded = arguments;
        padded[1] += u"x1"_s;
        Check(ChartTypeArgument(padded) == type, "trailing text");
    } else {
        Check(type == -1, "no argument");
    }

    if (parts.size() > 1) {
        const ZigenSettings s =
            ZigenSettings::Load(FuzzInput::WriteScratch(u"Config.ini"_s, parts[1]));
        (void)s;
    }
    return 0;
}
