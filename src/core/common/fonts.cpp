#include "fonts.h"

#include <QFont>
#include <QStringList>

using namespace Qt::StringLiterals;

void RegisterFontSubstitutions()
{
    const QStringList song{u"AR PL UMing CN"_s, u"AR PL UMing TW"_s, u"Noto Serif CJK SC"_s,
                           u"Noto Sans CJK SC"_s};
    const QStringList hei{u"Noto Sans CJK SC"_s, u"AR PL UMing CN"_s};
    const QStringList mono{u"DejaVu Sans Mono"_s, u"Noto Sans Mono CJK SC"_s};
    for (const QString& name : {u"宋体"_s, u"新宋体"_s, u"SimSun"_s, u"NSimSun"_s})
        QFont::insertSubstitutions(name, song);
    for (const QString& name : {u"黑体"_s, u"SimHei"_s, u"微软雅黑"_s, u"Microsoft YaHei"_s})
        QFont::insertSubstitutions(name, hei);
    for (const QString& name : {u"FixedSys"_s, u"Fixedsys"_s, u"Courier New"_s})
        QFont::insertSubstitutions(name, mono);
}
