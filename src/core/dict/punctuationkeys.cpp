#include "punctuationkeys.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// fcitx5's map as the build found it: "KEY MARK [CLOSING-MARK]" lines.
constexpr char mapText[] =
#include "punctuationmap.inc"
    ;

QHash<char16_t, QString> makeKeys()
{
    QHash<char16_t, QString> keys;
    for (const QString& line : QString::fromUtf8(mapText).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() < 2 || fields[0].size() != 1) continue;
        for (const QString& marks : fields.mid(1)) {
            // "……" is the two marks one key gives: each stands for the key.
            if (marks.count(marks.front()) != marks.size()) continue;
            if (!keys.contains(marks.front().unicode()))
                keys.insert(marks.front().unicode(), fields[0]);
        }
    }
    return keys;
}

} // namespace

QString PunctuationKey(QChar mark)
{
    static const QHash<char16_t, QString> keys = makeKeys();
    return keys.value(mark.unicode());
}
