// libFuzzer target: any tips file, read for every tip group the categories
// name, the common section, and the first section the file itself heads.
#include "aids/tipsfile.h"
#include "fuzzinput.h"
#include "lessons/lessoncategory.h"

#include <QByteArray>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

void checkTips(const QStringList& tips)
{
    for (const QString& tip : tips) {
        Check(!tip.isEmpty(), "blank tip");
        Check(tip == tip.trimmed(), "untrimmed tip");
        Check(!tip.contains(u'\n'), "tip holds a line end");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList names{u"共有"_s};
    for (const LessonCategory& c : StandardLessonCategories())
        if (!names.contains(c.group)) names << c.group;
    // The first header of the file, so that sections the fuzzer names are read too.
    if (bytes.size() >= 2) {
        const QString text = QString::fromUtf16(
            reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        const qsizetype open = text.indexOf(u'[');
        const qsizetype close = text.indexOf(u"]\r\n"_s, open + 1);
        if (open >= 0 && close > open) names << text.mid(open + 1, close - open - 1);
    }
    for (const QString& name : names)
        checkTips(ReadTipsSection(bytes, name));

    // The file as the tips bar opens it.
    QStringList tips;
    Check(ReadTips(FuzzInput::WriteScratch(u"提示.txt"_s, bytes), names.last(), &tips),
          "tips file opens");
    checkTips(tips);
    return 0;
}
