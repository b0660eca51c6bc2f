#pragma once

#include <QString>
#include <QStringView>

// Characters as hexadecimal byte values and back, in the three encodings the
// lookup tool shows. Hexadecimal output uses upper-case digits and one space
// between groups.

// GBK bytes: a double-byte character is one group of four digits, lead byte
// first; any other byte is a group of two. Characters GBK lacks become "3F".
QString TextToAnsiHex(QStringView text);

// One group of four digits per UTF-16 code unit (a surrogate pair gives two).
QString TextToUnicodeHex(QStringView text);

// One group per UTF-8 encoded character. Stops before the first character
// that takes four bytes (or any byte that cannot begin a character of up to
// three bytes); the text then ends with the last complete character.
QString TextToUtf8Hex(QStringView text);

// The reverse directions share the token rules: tokens are separated by
// spaces and tabs; a token is valid when it is all hexadecimal digits and of
// a length the field allows; each invalid token gives one '?'.

// Tokens of 1 to 4 digits: a value above FF is the two bytes high then low,
// otherwise one byte; the bytes are decoded as GBK.
QString AnsiHexToText(QStringView hex);

// Tokens of 1 to 4 digits: each is one UTF-16 code unit; 0 gives nothing.
QString UnicodeHexToText(QStringView hex);

// Tokens of 2, 4 or 6 digits: one to three bytes decoded as UTF-8; a broken
// sequence gives U+FFFD.
QString Utf8HexToText(QStringView hex);
