#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a file whole, making its folder first; false on any failure.
bool WriteFile(const QString& path, const QByteArray& bytes);

// A lesson as the program writes its own text files: FF FE, then UTF-16LE
// lines separated by CR LF, with no line break after the last line (so a
// run ends with its last character).
QByteArray Utf16Lesson(const QStringList& lines);
