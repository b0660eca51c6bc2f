#pragma once

#include <QByteArrayView>
#include <QString>

class QFile;
class QIODevice;

// Above this size a lesson file is opened only when the learner agrees:
// reading it takes a while, and each of its characters takes a cell of
// eight bytes.
inline constexpr qint64 LargeLessonSize = 20 * 1024 * 1024;

// Said of a file refused as a lesson, on the line after its name.
inline const QString NotTextLine = QStringLiteral("不是文本文件");

// How much of a file's start the text test looks at.
inline constexpr qsizetype TextSampleSize = 64 * 1024;

// Whether the start of a lesson file reads as text in the encoding its mark
// names (as ReadLessonText decodes it): false when more than one code unit
// in ten is a control character or could not be decoded. TAB, LF, FF and
// CR are text; a file without any code unit (empty, or only a mark) is too.
bool IsTextStart(QByteArrayView start);

// The same test on up to TextSampleSize bytes from the start of an open
// file, which is left at its start.
bool IsTextFile(QIODevice& file);
// A file that cannot be opened passes: whoever reads it says what failed;
// one that is no regular file fails (see OpenLessonFile).
bool IsTextFile(const QString& path);

enum class LessonFileOpen
{
    Opened,
    NotRegular, // a pipe, a device or a socket: never opened for reading
    Failed,     // errno says why, as OpenErrorCode tells it
};

// Opens path into file for reading without ever waiting on it: opening a
// pipe waits for a writer and a device may never end, so only a regular
// file (or a link to one) is opened. A folder fails as QFile's open does.
LessonFileOpen OpenLessonFile(QFile& file, const QString& path);
