#include "wubiradicals.h"

namespace {

// clang-format off
const WubiRadicalLayout layout86{{
    {u'g', u"王五一戋"_qs},
    {u'f', u"土士二干十寸雨"_qs},
    {u'd', u"大犬三古石厂"_qs},
    {u's', u"木丁西覀"_qs},
    {u'a', u"工戈弋艹廾廿卄匚七"_qs},
    {u'h', u"目上止卜丨虍"_qs},
    {u'j', u"日曰早虫刂"_qs},
    {u'k', u"口川"_qs},
    {u'l', u"田甲囗四罒皿车力"_qs},
    {u'm', u"山由贝冂几"_qs},
    {u't', u"禾竹⺮丿彳攵夂"_qs},
    {u'r', u"白手扌斤"_qs},
    {u'e', u"月彡乃用豕"_qs},
    {u'w', u"人亻八癶"_qs},
    {u'q', u"金钅勹⺈儿夕乂犭"_qs},
    {u'y', u"言讠文方广丶亠"_qs},
    {u'u', u"立辛六门疒冫丬丷"_qs},
    {u'i', u"水氵小⺌"_qs},
    {u'o', u"火灬米业"_qs},
    {u'p', u"之宀冖辶廴礻衤"_qs},
    {u'n', u"已巳己乙乚尸心忄羽"_qs},
    {u'b', u"子孑耳了也阝卩凵"_qs},
    {u'v', u"女刀九臼彐"_qs},
    {u'c', u"又巴马厶"_qs},
    {u'x', u"纟幺弓匕"_qs},
}};

// 98 moves 力 and 臼 to E, 几 to W, 乃 to B, 乂 to R and 广 to O, drops 戋
// and 豕 as radicals, and adds 夫 未 甘 戊 其 甫 骨 气 丘 豸 毛 鸟 鹿 羊 皮 艮 母.
const WubiRadicalLayout layout98{{
    {u'g', u"王五一夫"_qs},
    {u'f', u"土士二干十寸雨未甘"_qs},
    {u'd', u"大犬三古石厂戊其"_qs},
    {u's', u"木丁西覀甫"_qs},
    {u'a', u"工戈弋艹廾廿卄匚七"_qs},
    {u'h', u"目上止卜丨虍"_qs},
    {u'j', u"日曰早虫刂"_qs},
    {u'k', u"口川"_qs},
    {u'l', u"田甲囗四罒皿车"_qs},
    {u'm', u"山由贝冂骨"_qs},
    {u't', u"禾竹⺮丿彳攵夂"_qs},
    {u'r', u"白手扌斤气丘乂"_qs},
    {u'e', u"月彡用力豸毛臼"_qs},
    {u'w', u"人亻八几癶"_qs},
    {u'q', u"金钅勹⺈儿夕犭鸟"_qs},
    {u'y', u"言讠文方丶亠"_qs},
    {u'u', u"立辛六门疒冫丬羊丷"_qs},
    {u'i', u"水氵小⺌"_qs},
    {u'o', u"火灬米业广鹿"_qs},
    {u'p', u"之宀冖辶廴礻衤"_qs},
    {u'n', u"已巳己乙乚尸心忄羽"_qs},
    {u'b', u"子孑耳了也阝卩凵乃皮"_qs},
    {u'v', u"女刀九艮彐"_qs},
    {u'c', u"又巴马厶"_qs},
    {u'x', u"幺纟弓匕母"_qs},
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
