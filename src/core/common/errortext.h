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
