#include "wubiradicals.h"

using namespace Qt::StringLiterals;

namespace {

// clang-format off
const WubiRadicalLayout layout86{{
    {u'g', u"王五一戋"_s},
    {u'f', u"土士二干十寸雨"_s},
    {u'd', u"大犬三古石厂"_s},
    {u's', u"木丁西覀"_s},
    {u'a', u"工戈弋艹廾廿卄匚七"_s},
    {u'h', u"目上止卜丨虍"_s},
    {u'j', u"日曰早虫刂"_s},
    {u'k', u"口川"_s},
    {u'l', u"田甲囗四罒皿车力"_s},
    {u'm', u"山由贝冂几"_s},
    {u't', u"禾竹⺮丿彳攵夂"_s},
    {u'r', u"白手扌斤"_s},
    {u'e', u"月彡乃用豕"_s},
    {u'w', u"人亻八癶"_s},
    {u'q', u"金钅勹⺈儿夕乂犭"_s},
    {u'y', u"言讠文方广丶亠"_s},
    {u'u', u"立辛六门疒冫丬丷"_s},
    {u'i', u"水氵小⺌"_s},
    {u'o', u"火灬米业"_s},
    {u'p', u"之宀冖辶廴礻衤"_s},
    {u'n', u"已巳己乙乚尸心忄羽"_s},
    {u'b', u"子孑耳了也阝卩凵"_s},
    {u'v', u"女刀九臼彐"_s},
    {u'c', u"又巴马厶"_s},
    {u'x', u"纟幺弓匕"_s},
}};

// 98 moves 力 and 臼 to E, 几 to W, 乃 to B, 乂 to R and 广 to O, drops 戋
// and 豕 as radicals, and adds 夫 未 甘 戊 其 甫 骨 气 丘 豸 毛 鸟 鹿 羊 皮 艮 母.
const WubiRadicalLayout layout98{{
    {u'g', u"王五一夫"_s},
    {u'f', u"土士二干十寸雨未甘"_s},
    {u'd', u"大犬三古石厂戊其"_s},
    {u's', u"木丁西覀甫"_s},
    {u'a', u"工戈弋艹廾廿卄匚七"_s},
    {u'h', u"目上止卜丨虍"_s},
    {u'j', u"日曰早虫刂"_s},
    {u'k', u"口川"_s},
    {u'l', u"田甲囗四罒皿车"_s},
    {u'm', u"山由贝冂骨"_s},
    {u't', u"禾竹⺮丿彳攵夂"_s},
    {u'r', u"白手扌斤气丘乂"_s},
    {u'e', u"月彡用力豸毛臼"_s},
    {u'w', u"人亻八几癶"_s},
    {u'q', u"金钅勹⺈儿夕犭鸟"_s},
    {u'y', u"言讠文方丶亠"_s},
    {u'u', u"立辛六门疒冫丬羊丷"_s},
    {u'i', u"水氵小⺌"_s},
    {u'o', u"火灬米业广鹿"_s},
    {u'p', u"之宀冖辶廴礻衤"_s},
    {u'n', u"已巳己乙乚尸心忄羽"_s},
    {u'b', u"子孑耳了也阝卩凵乃皮"_s},
    {u'v', u"女刀九艮彐"_s},
    {u'c', u"又巴马厶"_s},
    {u'x', u"幺纟弓匕母"_s},
}};
// clang-format on

} // namespace

const WubiRadicalLayout& WubiRadicals(int version)
{
    return version == 98 ? layout98 : layout86;
}

int WubiZone(char16_t key)
{
    static constexpr char16_t order[] = u"gfdsahjklmtrewqyuiopnbvcx";
    for (int i = 0; i < 25; ++i)
        if (order[i] == key) return i / 5 + 1;
    return 0;
}
