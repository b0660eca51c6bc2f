#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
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

// Other tables a source is weighed against. A shape-code source (libime) is
// checked against reference tables of the same input method, each the text
// of a libime dump or plain "code word" lines, words under one code in the
// order they are offered. A pinyin source is checked against the Unihan
// readings (Unihan_Readings.txt); the standard list of common characters
// (kTGH of Unihan_OtherMappings.txt) names the characters whose readings
// must be ones Unihan gives.
struct DictReferences
{
    QStringList shapeTables;
    QString unihanReadings;
    QString unihanMappings;
};

// Guesses the source format from its text: a libime dump starts with
// "KeyCode=", a rime table has a "..." line closing its YAML header.
DictSourceFormat DetectDictSourceFormat(const QString& text);

// One value per key.
//
// Libime (shape codes), for a character: the shortest code under which the
// source offers it first (the first word listed under it), else the longest
// code it stands under; with `tellPlaces`, for a source that lists each
// code's words in the order the input method offers them, followed by a
// blank and the place it is offered at there ("ipmq 2"). When
// reference tables know the character, only codes that one of them also
// lists it under count; of codes of the same length, the one the references
// rank higher wins (offered first, then listed, reference by reference), and
// only then the source's order. A word's code is made from its characters'
// full codes by the source's [Rule] section (e2=p11+p12+p21+p22 ...); a word
// the rules cannot make keeps the code chosen as for a character. An entry
// without a Han character (a punctuation mark, a symbol, a Greek letter) is
// left out: its code is that of a word naming it.
//
// Rime (pinyin): a character's readings separated by one blank, most frequent
// first: by the counted frequency of each reading (Unihan kHanyuPinlu, only
// for readings the standard dictionary kTGHZ2013 gives the character when it
// gives any), then Unihan's customary reading (kMandarin), then readings
// Unihan gives before those it does not, then by the source's weight, then in
// source order. A character of the standard list loses the readings no Unihan
// field gives it. A character none of whose readings Unihan gives, and a
// character of the GBK code page the source lacks, get Unihan's readings
// first. A word gets its most frequent reading with the syllables joined.
//
// Tab: "key<TAB>value" lines, the first line of a key wins.
std::vector<DictEntry> ParseDictSource(const QString& text, DictSourceFormat format,
                                       const DictReferences& references = {},
                                       bool tellPlaces = false);

// A Unihan reading without its tone, spelt as pinyin keyboards take it:
// "lüè" is "lue", "nǚ" is "nv".
QString TonelessPinyin(QStringView reading);

// The file image: header with the name (cut to 35 characters), entries in
// ascending order of UTF-16 code units, keys made unique (first one kept).
// Entries whose key or value holds a zero code unit are left out first.
QByteArray WriteDictionary(const QString& name, std::vector<DictEntry> entries);
