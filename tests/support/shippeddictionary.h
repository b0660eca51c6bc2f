#pragma once

#include "dict/ccodedict.h"
#include "settings/session.h"

#include <QHash>
#include <QString>

// A dictionary the build ships (winwb86U.dat, winwb98U.dat, winqpU.dat),
// loaded once per test program and kept to its end.
inline const CCodeDict& ShippedDictionary(const QString& file)
{
    static QHash<QString, CCodeDict*> loaded;
    CCodeDict*& dict = loaded[file];
    if (!dict) {
        dict = new CCodeDict;
        dict->Load(QStringLiteral(KEYWELL_APP_DIR) + file);
    }
    return *dict;
}

// Loads the shipped dictionaries into the session's slots, as signing in
// would from the program folder. False when one does not load.
inline bool LoadSessionDictionaries()
{
    for (const CodeType type : AllCodeTypes)
        if (!Session::Dict(type).Load(QStringLiteral(KEYWELL_APP_DIR) +
                                      Session::DictionaryFile(type)))
            return false;
    return true;
}
