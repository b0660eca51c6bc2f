#pragma once

#include <QByteArrayView>
#include <QString>

class QIODevice;

// Above this size a lesson file is opened only when the learner agrees:
// reading it takes a while, and each of its characters takes a cell of
// eight bytes.
inline constexpr qint64 LargeLessonSize = 20 * 1024 * 1024;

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
// A file that cannot be opened passes: whoever reads it says what failed.
bool IsTextFile(const QString& path);
