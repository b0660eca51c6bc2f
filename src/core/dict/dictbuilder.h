#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Turning source tables into dictionary files.
struct DictEntry
{
    QString key;
    QString value;
};

enum class DictSourceFormat
{
    Libime,
    Rime,
    Tab
};

// Guesses the source format from its text: a libime dump starts with
// "KeyCode=", a rime table has a "..." line closing its YAML header.
DictSourceFormat DetectDictSourceFormat(const QString& text);

// One value per key. Libime (shape codes): the shortest code under which the
// key is offered first, else its longest code. Rime (pinyin): a character's
// readings, most frequent first, separated by one blank; a word's most
// frequent reading with its syllables joined. Tab: "key<TAB>value" lines,
// the first line of a key wins.
std::vector<DictEntry> ParseDictSource(const QString& text, DictSourceFormat format);

// The file image: header with the name (cut to 35 characters), entries in
// ascending order of UTF-16 code units, keys made unique (first one kept).
QByteArray WriteDictionary(const QString& name, std::vector<DictEntry> entries);
