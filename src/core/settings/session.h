#pragma once

#include <QString>

class CCodeDict;

// What one signed-in process shares: the user's name and the three code
// dictionaries. A dictionary is loaded from the program's data the first
// time it is asked for, so start-up pays only for the one the view uses.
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
    // "winwb86U.dat", "winwb98U.dat", "winqpU.dat": relative data paths.
    static QString DictionaryFile(int which);
    static QString UserName();
    static void SetUserName(const QString& name);
};
