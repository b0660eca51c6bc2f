#pragma once

#include <QDateTime>
#include <QString>

// Turning a text into a lesson file: the proposed name, the checks on the
// name the user types, and the file format (FF FE, then the UTF-16LE code
// units, nothing else).
namespace SaveText {

// Paths at or above this length are refused, as on the Windows build.
inline constexpr int MaxPath = 260;

// "2016-05-01 12;30;00.txt": the local date and time.
QString ProposedName(const QDateTime& when);

// How much of the name to select for editing: the name without ".txt" when
// it ends so (ignoring case), else the whole name.
int StemLength(const QString& name);

enum class NameCheck
{
    Ok,
    Empty,
    BadCharacter,
    TooLong,
};

// Checks a typed name (trimmed first) for a lesson in the folder (relative
// to the program folder, ending in '\'). On Ok, finalName is the name with
// ".txt" appended unless it already ends so.
NameCheck CheckName(const QString& typed, const QString& relativeFolder, QString& finalName);

// The message shown for a refused name.
QString Message(NameCheck check);

// "[ name ]\n文件已存在，要覆盖吗？"
QString OverwriteQuestion(const QString& name);

// Writes the lesson file in one piece (a failed write leaves any old file
// as it was). On failure, error holds the reason.
bool WriteLesson(const QString& nativePath, const QString& text, QString* error = nullptr);

} // namespace SaveText
