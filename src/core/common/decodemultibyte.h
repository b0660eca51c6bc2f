#pragma once

#include <QString>

// The two multi-byte code pages lesson files use: UTF-8, and the ANSI code
// page of the Chinese Windows systems the lessons come from, GBK (936).
enum class CodePage
{
    Utf8,
    Ansi
};

// Decodes byteCount bytes into out and returns the number of UTF-16 code
// units written; 0 on failure, with out empty. Invalid sequences come out as
// replacement characters. Callers pass one terminating zero byte in the
// count, so the result counts the terminating zero code unit too (and an
// ANSI lead byte at the end of the text is not held back as the start of a
// character, which without the terminator would leave it out).
qsizetype DecodeMultiByte(CodePage codePage, const char* bytes, qsizetype byteCount, QString& out);

// Whether b can begin a double-byte character of the ANSI code page.
constexpr bool IsAnsiLeadByte(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}
