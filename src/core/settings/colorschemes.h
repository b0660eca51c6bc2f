#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

// One colour scheme: a name and the seven colours of the typing view, as
// 0x00BBGGRR values. In the scheme file a record is 96 bytes, little-endian:
// the name in 32 UTF-16 units (zero-terminated, zeros after), the user flag,
// then the colours in the order of ColorScheme::Colour.
struct ColorScheme
{
    enum Colour
    {
        WrongBack = 0,
        FocusCharBack = 1,
        Back = 2,
        Text = 3,
        WrongText = 4,
        CurrentLineBack = 5,
        ViewFrame = 6,
        ColourCount = 7
    };
    static constexpr int RecordSize = 96;
    static constexpr int MaxNameLength = 31;

    QString name;
    bool user = false;
    std::array<qint32, ColourCount> colours{};

    bool operator==(const ColorScheme&) const = default;

    // The 96 bytes of the record. A name longer than 31 units is cut there.
    QByteArray ToRecord() const;
    // The scheme a record holds; record is at least 96 bytes. A name with no
    // terminator within its 32 units keeps all 32.
    static ColorScheme FromRecord(const char* record);
};

// The four schemes every list starts with, in their order.
const QList<ColorScheme>& BuiltInColorSchemes();

// The most records a scheme file may hold; a longer file is not one.
inline constexpr int MaxSchemeRecords = 4096;

// The user's schemes a scheme file holds, in file order: whole records only,
// so a short last record is dropped. A missing file holds none. Only a
// regular file (or a link to one) of at most MaxSchemeRecords records is
// read; anything else (a folder, a pipe, a device, a file too long, one
// that cannot be read) holds none, at once, and error says why in Chinese.
QList<ColorScheme> ReadColorSchemeFile(const QString& path, QString* error = nullptr);

// Writes the user schemes of list, in list order, replacing the file as a
// whole: when anything fails the old file stays as it was, and false comes
// back with the reason in error.
bool WriteColorSchemeFile(const QString& path, const QList<ColorScheme>& list,
                          QString* error = nullptr);

// "自定义N" with the smallest N >= 1 no scheme of list is named (case ignored).
QString ProposedSchemeName(const QList<ColorScheme>& list);

// What a name entered for a new scheme means against the list.
struct SchemeNameCheck
{
    enum Result
    {
        Accept,    // a new scheme: overwriteIndex is -1
        Overwrite, // ask first; yes overwrites the user scheme at overwriteIndex
        TooLong,   // "名称过长，不能超过31个字符。"
        Empty,     // "请输入方案名称。"
        Reserved   // "同名的保留配色方案名称已存在，请选择其它名称。"
    };
    Result result = Accept;
    QString name; // the entered name without white space at either end
    int overwriteIndex = -1;
};
SchemeNameCheck CheckSchemeName(const QString& entered, const QList<ColorScheme>& list);

// The item to select after the one at removed was taken out of a list that
// now holds count items: the one that moved into its place, or the one
// before when the last went; -1 when the list is empty.
int SelectionAfterRemoval(int removed, int count);
