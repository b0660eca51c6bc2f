#include "fonts.h"

#include <QFont>
#include <QStringList>

void RegisterFontSubstitutions()
{
    const QStringList song{u"AR PL UMing CN"_qs, u"AR PL UMing TW"_qs, u"Noto Serif CJK SC"_qs,
                           u"Noto Sans CJK SC"_qs};
    const QStringList hei{u"Noto Sans CJK SC"_qs, u"AR PL UMing CN"_qs};
    const QStringList mono{u"DejaVu Sans Mono"_qs, u"Noto Sans Mono CJK SC"_qs};
    for (const QString& name : {u"宋体"_qs, u"新宋体"_qs, u"SimSun"_qs, u"NSimSun"_qs})
        QFont::insertSubstitutions(name, song);
    for (const QString& name : {u"黑体"_qs, u"SimHei"_qs, u"微软雅黑"_qs, u"Microsoft YaHei"_qs})
        QFont::insertSubstitutions(name, hei);
    for (const QString& name : {u"FixedSys"_qs, u"Fixedsys"_qs, u"Courier New"_qs})
        QFont::insertSubstitutions(name, mono);
}
