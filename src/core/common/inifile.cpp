/*
 * Splits an INI file into blocks of lines that hold their raw bytes beside their decoded text, and
 * answers lookups from hash indexes. FromBytes finds the line spans, has them decoded together and
 * sorts them into blocks; sections are indexed there, the keys of a block on its first lookup.
 * SetValue edits or inserts a line and keeps bytes, text and index in step. ToBytes joins the raw
 * bytes again, so untouched lines come out as they went in unless the document was converted to
 * UTF-16. The static one-shot functions load a fresh document for a single read or write.
 */
#include "inifile.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ASCII reads the same in GBK. A file of ASCII alone, as Config.ini and most
// settings files are, then needs no converter: loading the GBK tables costs
// start-up time and memory.
QString decodeGbk(QByteArrayView bytes)
{
    // The cast matters where char is signed: a byte such as B2 would otherwise be negative, pass
    // as less than 80 hex and be taken for ASCII.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

// The array also holds a terminating zero, so its users give the length 2 themselves.
constexpr char Bom[] = "\xFF\xFE";

bool isBlank(QChar c)
{
    // A last line that ends in CR without LF keeps the CR in its text; counting it as blank keeps
    // it out of names and values.
    return c == u' ' || c == u'\t' || c == u'\r';
}

QStringView trimBlanks(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool gbkCanHold(QStringView text)
{
    QStringEncoder encoder("GBK");
    // The encoder notes an error only while it encodes, so the bytes are made just for the check
    // and then dropped.
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

QByteArray utf16Bytes(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        // Low byte first whatever the machine's own order: 字 (U+5B57) becomes 57 5B. No byte order
        // mark is added, as ToBytes writes the only one.
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

bool hasLineBreak(QStringView s)
{
    for (QChar c : s)
        if (c == u'\n' || c == u'\r' || c == u'\0') return true;
    return false;
}

// What one line of the file says, once decoded.
struct Parsed
{
    enum Kind
    {
        Other,
        Section,
        Key
    } kind = Other;
    // Both views point into the text given to parse, so that text must outlive the result.
    QStringView name;
    QStringView value;
};

// "a = b=c" is a key "a" with the value "b=c", since only the first '=' divides. "[ Main ] x" is
// the section "Main", and a header without ']' takes the rest of the line as its name. Blank
// lines, lines starting with ';' and lines without '=' are Other.
Parsed parse(QStringView text)
{
    const QStringView t = trimBlanks(text);
    if (t.isEmpty() || t.front() == u';') return {};
    if (t.front() == u'[') {
        const qsizetype close = t.indexOf(u']');
        return {Parsed::Section, trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1)), {}};
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) return {};
    return {Parsed::Key, trimBlanks(t.left(eq)), trimBlanks(t.mid(eq + 1))};
}

// Names match ignoring case; the index keys them by their folded form.
QString fold(QStringView name)
{
    // Each UTF-16 unit is folded on its own, so the result has exactly the length allocated here.
    QString out(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = name[i].toCaseFolded();
    return out;
}

} // namespace

IniFile IniFile::FromBytes(const QByteArray& input)
{
    IniFile ini;
    // Lines that never change keep pointing into these bytes and their
    // decoded text, so a long file costs no allocation per line.
    ini.source = input;
    // Gives the document a buffer of its own, so the lines do not depend on the caller's bytes
    // staying alive.
    ini.source.detach();
    ini.utf16 = ini.source.startsWith(QByteArrayView(Bom, 2));
    if (ini.utf16 && ini.source.size() % 2 != 0) {
        // A stray last byte would put every line added after it out of step.
        ini.source.chop(1);
        ini.modified = true;
    }
    // From here on the buffer of source must not change: the raw bytes of the parsed lines point
    // into it without owning it.
    const QByteArrayView bytes(ini.source);
    const qsizetype step = ini.utf16 ? 2 : 1;
    const qsizetype first = ini.utf16 ? 2 : 0;
    // In UTF-16 the high byte must be zero too: 0A 4E is 上 (U+4E0A), not a line feed.
    auto isUnit = [&](qsizetype at, char c) {
        return at >= first && at + step <= bytes.size() && bytes[at] == c &&
               (step == 1 || bytes[at + 1] == 0);
    };
    QList<Span> spans;
    spans.reserve(bytes.count('\n') + 1);
    qsizetype start = first;
    for (qsizetype pos = start; pos + step <= bytes.size();) {
        if (step == 1) {
            const void* found = std::memchr(bytes.data() + pos, '\n', size_t(bytes.size() - pos));
            if (!found) break;
            pos = static_cast<const char*>(found) - bytes.data();
        } else if (!isUnit(pos, '\n')) {
            pos += step;
            continue;
        }
        // For "ab\r\n" at the start of a GBK file, start is 0 and pos is 3, so the length is 3 - 0
        // - 1 = 2 and cr is true.
        const bool cr = isUnit(pos - step, '\r') && pos - step >= start;
        spans.append({start, pos - start - (cr ? step : 0), cr});
        pos += step;
        start = pos;
    }
    // Bytes after the last line feed form a line that has not ended. A file that ends in a line
    // feed gets no extra empty line here.
    if (start < bytes.size()) spans.append({start, bytes.size() - start, false, false});

    QStringList texts = ini.decodeLines(spans);
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        // A repeated header still opens a block of its own, so its lines are written back in
        // place; it is only left out of the index. Lines before the first header go into the block
        // every document starts with.
        if (const Parsed p = parse(texts[i]); p.kind == Parsed::Section) {
            // Only the first section of that name counts, as on Windows.
            ini.blocks.append(Block());
            if (const QString name = fold(p.name); !ini.sections.contains(name))
                ini.sections.insert(name, ini.blocks.size() - 1);
        }
        ini.blocks.last().lines.append(
            {QByteArray::fromRawData(bytes.data() + span.start, span.length),
             span.ended ? ini.lineEnd(span.cr) : QByteArray(), std::move(texts[i])});
    }
    return ini;
}

QByteArray IniFile::lineEnd(bool cr) const
{
    // Shared, so that a long file does not hold a copy per line.
    static const QByteArray ends[4] = {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\n\0", 2),
                                       QByteArray("\r\0\n\0", 4)};
    // UTF-16 adds 2 and CR adds 1, so CR LF in UTF-16 takes entry 3, the bytes 0D 00 0A 00. The
    // UTF-16 entries state their lengths because they contain zeros.
    return ends[(utf16 ? 2 : 0) + (cr ? 1 : 0)];
}

QStringList IniFile::decodeLines(const QList<Span>& spans)
{
    // One pass of the decoder over the whole file: neither GBK nor UTF-16
    // has a line feed inside a character, so its lines are the file's lines.
    const QByteArrayView bytes(source);
    // A line end after the last line too: an unfinished character there
    // decodes as it would before any other line end, and stays so once a
    // line is added after it.
    const QByteArray text = bytes.sliced(utf16 ? 2 : 0).toByteArray() + lineEnd(false);
    if (utf16) {
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        decoded = decoder.decode(text);
    } else {
        decoded = decodeGbk(text);
    }
    // The line feed added above leaves an empty last part, which is dropped. If that part is not
    // empty, the decoder did not see the line feed as one; clearing the list then makes the size
    // check below fail and leads to decoding line by line.
    QList<QStringView> parts = QStringView(decoded).split(u'\n');
    if (!parts.last().isEmpty())
        parts.clear();
    else
        parts.removeLast();
    const bool lastEnded = spans.isEmpty() || spans.last().ended;
    // "a\nb\n" has two spans but leaves three parts, the last one empty, because of the added line
    // feed; "a\nb" has two of each. Any other count means that text and bytes do not pair up.
    bool aligned = parts.size() == spans.size() + (lastEnded ? 1 : 0) &&
                   (!lastEnded || parts.last().isEmpty());
    QStringList texts;
    texts.reserve(spans.size());
    for (qsizetype i = 0; aligned && i < spans.size(); ++i) {
        QStringView text = parts[i];
        if (spans[i].cr) {
            aligned = text.endsWith(u'\r');
            text.chop(1);
        }
        // The string points into decoded, which therefore has to stay unchanged as long as the
        // lines use it.
        texts.append(QString::fromRawData(text.data(), text.size()));
    }
    if (aligned) return texts;
    // Broken bytes made the decoder see other lines: one line at a time.
    texts.clear();
    for (const Span& span : spans)
        texts.append(decode(bytes.sliced(span.start, span.length).toByteArray()));
    return texts;
}

// Runs once for a block and works on mutable members, so that const lookups can call it. Counting
// starts at 1 to pass over the header; the first block, which has none, is never entered in
// sections and so never gets here.
void IniFile::indexBlock(const Block& block) const
{
    if (block.indexed) return;
    block.indexed = true;
    block.insertAt = 1; // after the header
    for (qsizetype i = 1; i < block.lines.size(); ++i)
        noteLine(block, i);
}

// Takes one line into the index, for indexBlock and for a line SetValue has just inserted. The
// first line with a key's name wins and later duplicates are ignored. Comments move insertAt as
// keys do: after "[S]", "a=1", ";note" and a blank line it is 3, so a new key goes before the
// blank line.
void IniFile::noteLine(const Block& block, qsizetype line) const
{
    const QString& text = block.lines[line].text;
    const Parsed p = parse(text);
    if (p.kind == Parsed::Key) {
        if (const QString name = fold(p.name); !block.keys.contains(name))
            block.keys.insert(name, line);
    }
    if (!trimBlanks(text).isEmpty()) block.insertAt = line + 1;
}

QByteArray IniFile::ToBytes() const
{
    // Adds up the size first so that the output is allocated once. The spans begin after the byte
    // order mark, so it is counted and written apart from the lines.
    qsizetype size = utf16 ? 2 : 0;
    for (const Block& block : blocks)
        for (const Line& line : block.lines)
            size += line.raw.size() + line.end.size();
    QByteArray out;
    out.reserve(size);
    if (utf16) out.append(Bom, 2);
    for (const Block& block : blocks)
        for (const Line& line : block.lines)
            out += line.raw + line.end;
    return out;
}

bool IniFile::Load(const QString& path, WriteError* error)
{
    const auto failed = [&](int code) {
        // What cannot be read is never written over.
        if (error) *error = {path, WriteError::Read, code};
        return false;
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, a missing folder on the way and a path that runs through something that
        // is not a folder all count as no file yet.
        if (errno != ENOENT && errno != ENOTDIR) return failed(errno);
        *this = IniFile();
        return true;
    }
    // The error code is handed to failed before this close runs, so the close cannot change what
    // is reported.
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    struct stat info;
    if (::fstat(fd, &info) != 0) return failed(errno);
    // Opening a folder for reading succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) return failed(EISDIR);
    // The bytes are gathered apart from the document, so a read that fails midway leaves the old
    // contents in place.
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before it got any bytes; it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    *this = FromBytes(bytes);
    return true;
}

bool IniFile::Save(const QString& path, WriteError* error) const
{
    // The modified flag stays as it is, since this method is const; a caller that goes on using
    // the document clears it with SetModified.
    return CheckedFile::Write(path, ToBytes(), error);
}

QString IniFile::decode(const QByteArray& raw) const
{
    if (utf16) {
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return decoder.decode(raw);
    }
    return decodeGbk(raw);
}

// For GBK the text must be known to fit beforehand; SetValue makes sure of it with gbkCanHold.
QByteArray IniFile::encode(QStringView text) const
{
    if (utf16) return utf16Bytes(text);
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

// Looks only in the first block of that name, so a key found solely under a repeated header gives
// null. The pointer is good until the document changes.
const IniFile::Line* IniFile::findKey(QStringView section, QStringView key) const
{
    const auto s = sections.constFind(fold(section));
    if (s == sections.cend()) return nullptr;
    const Block& block = blocks[*s];
    indexBlock(block);
    const auto k = block.keys.constFind(fold(key));
    return k == block.keys.cend() ? nullptr : &block.lines[*k];
}

std::optional<QString> IniFile::Value(QStringView section, QStringView key) const
{
    const Line* line = findKey(section, key);
    if (!line) return std::nullopt;
    // A key with nothing after '=' gives an empty string, not nullopt, so GetString returns the
    // empty string instead of its default.
    return parse(line->text).value.toString();
}

QString IniFile::GetString(QStringView section, QStringView key, const QString& def) const
{
    return Value(section, key).value_or(def);
}

int IniFile::GetInt(QStringView section, QStringView key, int def) const
{
    const std::optional<QString> value = Value(section, key);
    // Unlike GetString, an empty value counts as missing here. A value that is not a number, such
    // as "abc", gives 0 and not def.
    if (!value || value->isEmpty()) return def;
    return ParseInt(*value);
}

int IniFile::ParseInt(QStringView text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') break;
        n = n * 10 + (c.unicode() - u'0');
        // Stopping here keeps a long row of digits from overflowing qint64. The limit is one above
        // the largest int so that "-2147483648" gets through whole; "99999999999" stops after ten
        // digits and is clamped to 2147483647 below.
        if (n > qint64(std::numeric_limits<int>::max()) + 1) break;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(n);
}

// Added lines take the first line end found in the file; a document without one gets CR LF in its
// own encoding.
QByteArray IniFile::newLineEnd() const
{
    for (const Block& block : blocks)
        for (const Line& line : block.lines)
            if (!line.end.isEmpty()) return line.end;
    return encode(u"\r\n");
}

IniFile::Line* IniFile::lastLine()
{
    for (qsizetype b = blocks.size() - 1; b >= 0; --b)
        if (!blocks[b].lines.isEmpty()) return &blocks[b].lines.last();
    return nullptr;
}

// Must run only on a GBK document, as the line ends are widened from single bytes. No line moves,
// so the indexes stay valid.
void IniFile::convertToUtf16()
{
    for (Block& block : blocks) {
        for (Line& line : block.lines) {
            line.raw = utf16Bytes(line.text);
            line.end = utf16Bytes(QString::fromLatin1(line.end));
        }
    }
    utf16 = true;
    modified = true;
}

bool IniFile::SetValue(QStringView section, QStringView key, const QString& value)
{
    // The checks all come before the first change, so a refusal leaves the document untouched.
    if (hasLineBreak(value) || hasLineBreak(key) || hasLineBreak(section)) return false;
    if (key.isEmpty() || key.contains(u'=') || trimBlanks(key).startsWith(u'[') ||
        trimBlanks(key).startsWith(u';') || section.contains(u']'))
        return false;
    // Converting the whole document first means that the search for '=' and each encode below work
    // in a single encoding.
    if (!utf16 && !(gbkCanHold(value) && gbkCanHold(key) && gbkCanHold(section))) convertToUtf16();

    const auto s = sections.constFind(fold(section));
    if (s != sections.cend()) {
        Block& block = blocks[*s];
        indexBlock(block);
        if (const auto k = block.keys.constFind(fold(key)); k != block.keys.cend()) {
            // Keep the line's own bytes up to and including the first '='.
            Line& line = block.lines[*k];
            qsizetype eq = -1;
            if (utf16) {
                // Steps by whole units, so that a 3D byte that is the high half of one character,
                // followed by a zero from the next, is not taken for '='.
                for (qsizetype i = 0; i + 1 < line.raw.size(); i += 2)
                    if (line.raw[i] == '=' && line.raw[i + 1] == 0) {
                        eq = i + 2;
                        break;
                    }
            } else {
                // The second byte of a GBK character is 40 hex or above, so a 3D byte is always a
                // real '='. For "Size = 5" eq becomes 6, and setting 7 gives "Size =7".
                eq = line.raw.indexOf('=') + 1;
            }
            QByteArray raw = line.raw.left(eq) + encode(value);
            if (raw != line.raw) {
                line.raw = std::move(raw);
                line.text = decode(line.raw);
                modified = true;
            }
            return true;
        }
    }

    const QByteArray end = newLineEnd();
    const QString keyLine = key.toString() + u'=' + value;
    if (s != sections.cend()) {
        const qsizetype b = *s;
        Block& block = blocks[b];
        // When the new key goes after the file's very last line, that line needs an end first, or
        // "a=1" and "b=2" would run together as "a=1b=2".
        if (b == blocks.size() - 1 && block.insertAt == block.lines.size() &&
            block.lines.last().end.isEmpty())
            block.lines.last().end = end;
        // Only blank lines follow insertAt, so no indexed line moves.
        block.lines.insert(block.insertAt, {encode(keyLine), end, keyLine});
        // Enters the new key in the index and moves insertAt past it, so the next new key follows
        // this one.
        noteLine(block, block.insertAt);
    } else {
        // The header must start on a line of its own, so an unfinished last line is ended first,
        // in whichever block it lies.
        if (Line* last = lastLine(); last && last->end.isEmpty()) last->end = end;
        const QString header = u'[' + section.toString() + u']';
        Block block;
        block.lines = {{encode(header), end, header}, {encode(keyLine), end, keyLine}};
        indexBlock(block);
        blocks.append(std::move(block));
        sections.insert(fold(section), blocks.size() - 1);
    }
    modified = true;
    return true;
}

bool IniFile::SetInt(QStringView section, QStringView key, int value)
{
    return SetValue(section, key, QString::number(value));
}

QString IniFile::ReadString(const QString& path, QStringView section, QStringView key,
                            const QString& def)
{
    IniFile ini;
    // A file that cannot be read gives the default, just as a missing key does.
    if (!ini.Load(path)) return def;
    return ini.GetString(section, key, def);
}

int IniFile::ReadInt(const QString& path, QStringView section, QStringView key, int def)
{
    IniFile ini;
    if (!ini.Load(path)) return def;
    return ini.GetInt(section, key, def);
}

bool IniFile::WriteString(const QString& path, QStringView section, QStringView key,
                          const QString& value, WriteError* error)
{
    IniFile ini;
    // A file that exists but cannot be read is never overwritten.
    if (!ini.Load(path, error)) return false;
    if (!ini.SetValue(section, key, value)) {
        if (error) *error = {path, WriteError::Write, EINVAL};
        return false;
    }
    // For a missing file the document starts empty, so setting Size to 5 in section Main writes
    // "[Main]\r\nSize=5\r\n".
    return ini.Save(path, error);
}

bool IniFile::WriteInt(const QString& path, QStringView section, QStringView key, int value,
                       WriteError* error)
{
    return WriteString(path, section, key, QString::number(value), error);
}
