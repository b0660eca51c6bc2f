#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

void RegisterFontSubstitutions()
{
    // The Song faces set ASCII in one width, as SimSun does (a wrong letter
    // then never counts as wider than its target): DejaVu Sans Mono, whose
    // l, 1 and I, and 0 and O, are told apart; Chinese comes from Noto
    // Serif CJK. AR PL UMing only stands in when Noto is missing: its "l"
    // reads as "1".
    const QStringList song{u"DejaVu Sans Mono"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s,
                           u"AR PL UMing CN"_s, u"AR PL UMing TW"_s};
    const QStringList hei{u"Noto Sans CJK SC"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s};
    const QStringList mono{u"DejaVu Sans Mono"_s, u"Noto Sans Mono CJK SC"_s};
    const QStringList sans{u"DejaVu Sans"_s, u"Noto Sans CJK SC"_s};
    const QStringList serif{u"DejaVu Serif"_s, u"Noto Serif CJK SC"_s};
    const struct
    {
        QStringList names;
        const QStringList& faces;
    } table[] = {
        {{u"宋体"_s, u"SimSun"_s, u"新宋体"_s, u"NSimSun"_s, u"楷体"_s, u"楷体_GB2312"_s,
          u"KaiTi"_s, u"仿宋"_s, u"FangSong"_s},
         song},
        {{u"黑体"_s, u"SimHei"_s, u"微软雅黑"_s, u"Microsoft YaHei"_s}, hei},
        {{u"FixedSys"_s, u"Fixedsys"_s, u"Courier New"_s, u"Courier"_s}, mono},
        {{u"Arial"_s, u"Tahoma"_s, u"Verdana"_s, u"MS Sans Serif"_s}, sans},
        {{u"Times New Roman"_s}, serif},
    };
    for (const auto& entry : table)
        for (const QString& name : entry.names)
            QFont::insertSubstitutions(name, entry.faces);
}

bool IsSymbolFamily(const QString& family)
{
    // Qt lists Latin too for a symbol face's letter slots: Symbol decides.
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}
