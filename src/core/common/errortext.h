#pragma once

#include <QString>

// What a system error number means, in the learner's words: never the
// system's English text. Reading and writing name the same code
// differently (a read permission is not a write permission).
enum class FileAccess
{
    Read,
    Write,
};

QString ErrorText(int code, FileAccess access);

// Why a file cannot be opened for reading, after an open that hid it (as
// QFile does): the error number of a fresh try, EISDIR for a folder.
int OpenErrorCode(const QString& path);
