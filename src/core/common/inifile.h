#pragma once

#include "checkedfile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// An INI text file as the Windows build reads and writes it: GBK text, or
// UTF-16LE throughout when the file begins with FF FE. Section and key names
// match ignoring case; spaces and tabs around names and values are not part
// of them. A write keeps every other byte of the file as it was: it replaces
// the value in place, else adds the line at the end of its section, else adds
// the section at the end of the file. Saving replaces the file atomically.
//
// A document is parsed once and indexed, so reads are lookups that never go
// back to the bytes. Use the static one-shot functions to read or write a
// single value straight from or to the file; load a document to read or
// change many values at once.
class IniFile final
{
public:
    IniFile() = default;

    // Reads the file. A missing file gives an empty document and true; a file
    // that exists but cannot be read gives false (error, when given, says why).
    bool Load(const QString& path, WriteError* error = nullptr);
    // Writes the whole document to path in one checked, atomic replace.
    bool Save(const QString& path, WriteError* error = nullptr) const;

    // A UTF-16LE file of odd length loses its stray last byte, and the
    // document counts as modified so that the next save writes it aligned.
    static IniFile FromBytes(const QByteArray& bytes);
    QByteArray ToBytes() const;

    bool IsUtf16() const { return utf16; }
    // Whether the bytes changed since the document was read (or since
    // SetModified(false)); writing a value a key already holds changes nothing.
    bool IsModified() const { return modified; }
    void SetModified(bool on) { modified = on; }

    std::optional<QString> Value(QStringView section, QStringView key) const;
    QString GetString(QStringView section, QStringView key, const QString& def) const;
    int GetInt(QStringView section, QStringView key, int def) const;

    // Refuses (false, nothing changed) a value holding a line break or NUL, a
    // key that is empty or holds '=', and a section holding ']': any of them
    // would plant other lines in the file. A value GBK cannot hold turns a GBK
    // document into UTF-16LE rather than losing characters.
    bool SetValue(QStringView section, QStringView key, const QString& value);
    bool SetInt(QStringView section, QStringView key, int value);

    // One value straight from or to the file at path.
    static QString ReadString(const QString& path, QStringView section, QStringView key,
                              const QString& def);
    static int ReadInt(const QString& path, QStringView section, QStringView key, int def);
    static bool WriteString(const QString& path, QStringView section, QStringView key,
                            const QString& value, WriteError* error = nullptr);
    static bool WriteInt(const QString& path, QStringView section, QStringView key, int value,
                         WriteError* error = nullptr);

    // The leading optional sign and decimal digits of text; 0 when it does
    // not begin with a number. Out-of-range numbers are clamped.
    static int ParseInt(QStringView text);

private:
    struct Line
    {
        QByteArray raw; // encoded bytes without the line end
        QByteArray end; // "\r\n", "\n" (encoded) or empty for a last line without one
        QString text;   // raw, decoded
    };
    // A section's header line and the lines up to the next header; the first
    // block holds what comes before any header and has none.
    struct Block
    {
        QList<Line> lines;
        // Made on the first lookup in the block, then kept up to date.
        mutable QHash<QString, qsizetype> keys; // case-folded key name -> its first line
        mutable qsizetype insertAt = 0;         // after the last line that is not blank
        mutable bool indexed = false;
    };

    struct Span
    {
        qsizetype start;  // of the line's bytes in the file
        qsizetype length; // without the line end
        bool cr = false;  // ends in CR LF rather than LF
        bool ended = true;
    };

    QStringList decodeLines(const QList<Span>& spans);
    QByteArray lineEnd(bool cr) const;
    QString decode(const QByteArray& raw) const;
    QByteArray encode(QStringView text) const;
    const Line* findKey(QStringView section, QStringView key) const;
    void indexBlock(const Block& block) const;
    void noteLine(const Block& block, qsizetype line) const;
    Line* lastLine();
    QByteArray newLineEnd() const;
    void convertToUtf16();

    QByteArray source; // the bytes parsed
    QString decoded;   // and their text
    QList<Block> blocks{Block()};
    QHash<QString, qsizetype> sections; // case-folded name -> its first block
    bool utf16 = false;
    bool modified = false;
};
