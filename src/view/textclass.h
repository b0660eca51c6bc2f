#pragma once

// Stand-in until the lessons library has its text classification.
#include <QStringView>

enum LessonLanguage { LanguageChinese = 0, LanguageEnglish = 1, LanguageOther = 2 };

inline bool IsChineseChar(char16_t c)
{
    return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F);
}

inline int TextLanguage(QStringView text)
{
    bool ascii = false;
    for (QChar ch : text) {
        if (IsChineseChar(ch.unicode())) return LanguageChinese;
        if (ch.unicode() <= 0x7F) ascii = true;
    }
    return ascii ? LanguageEnglish : LanguageOther;
}
