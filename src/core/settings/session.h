#pragma once

#include "common/codetype.h"

#include <QString>

class CCodeDict;

// What one signed-in process shares: the user's name and the three code
// dictionaries. A dictionary is loaded from the program's data the first
// time it is asked for, so start-up pays only for the one the view uses.
class Session final
{
public:
    // One dictionary for each code type: Session::Wubi86 and so on.
    using enum CodeType;
    static constexpr int DictionaryCount = CodeTypeCount;

    // A type outside the three stands for the last.
    static CCodeDict& Dict(CodeType which);
    // "winwb86U.dat", "winwb98U.dat", "winqpU.dat": relative data paths.
    static QString DictionaryFile(CodeType which);
    static QString UserName();
    static void SetUserName(const QString& name);
};
