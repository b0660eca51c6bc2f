#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a file whole through the checked writer, making its folder first;
// on failure, why says what went wrong.
bool WriteFile(const QString& path, const QByteArray& bytes, QString& why);

// A lesson as the program writes its own text files: FF FE, then UTF-16LE
// lines separated by CR LF, with no line break after the last line (so a
// run ends with its last character).
QByteArray Utf16Lesson(const QStringList& lines);
