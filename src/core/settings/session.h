#pragma once

#include <QString>

class CCodeDict;

// What one signed-in process shares: the user's name and the three code
// dictionaries, filled by start-up before the main window exists.
class Session final
{
public:
    enum Dictionary
    {
        Wubi86 = 0,
        Wubi98 = 1,
        Pinyin = 2,
        DictionaryCount = 3
    };

    static CCodeDict& Dict(int which);
    static QString UserName();
    static void SetUserName(const QString& name);
};
