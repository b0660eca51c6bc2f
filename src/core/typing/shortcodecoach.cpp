#include "shortcodecoach.h"

#include "dict/ccodedict.h"

using namespace Qt::StringLiterals;

void ShortCodeCoach::SetDictionary(const CCodeDict* dictionary, bool isWubi)
{
    dict = dictionary;
    wubi = isWubi;
    Reset();
}

QString ShortCodeCoach::lettersOf(const QString& preedit)
{
    // Only the code letters count: an input method may show separators
    // (pinyin's ') in its composition too.
    QString letters;
    for (QChar c : preedit)
        if (c >= u'a' && c <= u'z') letters += c;
    return letters;
}

void ShortCodeCoach::Composing(const QString& preedit)
{
    const QString letters = lettersOf(preedit);
    if (!letters.isEmpty()) composition = letters;
}

void ShortCodeCoach::Reset()
{
    composition.clear();
    recent.clear();
}

QString ShortCodeCoach::codeOf(const QString& key) const
{
    if (!dict || !dict->IsLoaded()) return {};
    const DT* entry = dict->Find(key);
    return entry ? ShapeCode(entry->Value()).toString() : QString();
}

ShortCodeCoach::Commit ShortCodeCoach::Committed(const QString& text, const QString& next)
{
    Commit c;
    c.text = text;
    const QString nextLetters = lettersOf(next);
    if (!composition.isEmpty()) c.keys = int(composition.size()) + (nextLetters.isEmpty() ? 1 : 0);
    composition = nextLetters;
    if (c.keys == 0 || text.isEmpty()) {
        recent.clear();
        return c;
    }
    const QString code = wubi ? codeOf(text) : QString();
    if (!code.isEmpty() && KeysOf(code) < c.keys) {
        c.longWay = text.size() == 1;
        c.advice = u"%1 %2 %3"_s.arg(text, text.size() == 1 ? u"简码"_s : u"词组"_s, code);
    }
    if (text.size() != 1) {
        recent.clear();
        return c;
    }
    recent.append({text, c.keys});
    if (recent.size() > LongestWord) recent.removeFirst();
    // A word typed one character at a time, when its own code is shorter;
    // the longest such word says the most.
    for (qsizetype n = recent.size(); wubi && n >= 2; --n) {
        QString word;
        int keys = 0;
        for (qsizetype i = recent.size() - n; i < recent.size(); ++i) {
            word += recent[i].text;
            keys += recent[i].keys;
        }
        const QString wordCode = codeOf(word);
        if (wordCode.isEmpty() || KeysOf(wordCode) >= keys) continue;
        c.advice = u"%1 词组 %2"_s.arg(word, wordCode);
        // Its characters are told: they start no other word.
        recent.clear();
        break;
    }
    return c;
}
