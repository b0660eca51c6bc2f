#include "inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <limits>

namespace {

constexpr char Bom[] = "\xFF\xFE";

bool isBlank(QChar c)
{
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
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

QByteArray utf16Bytes(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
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
    QStringView name;
    QStringView value;
};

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

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile IniFile::FromBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.utf16 = bytes.startsWith(QByteArrayView(Bom, 2));
    const qsizetype step = ini.utf16 ? 2 : 1;
    qsizetype pos = ini.utf16 ? 2 : 0;
    qsizetype start = pos;
    auto isUnit = [&](qsizetype at, char c) {
        return at + step <= bytes.size() && bytes[at] == c && (step == 1 || bytes[at + 1] == 0);
    };
    while (pos + step <= bytes.size()) {
        if (isUnit(pos, '\n')) {
            qsizetype endStart = pos;
            if (endStart - step >= start && isUnit(endStart - step, '\r')) endStart -= step;
            ini.lines.append(
                {bytes.mid(start, endStart - start), bytes.mid(endStart, pos + step - endStart)});
            pos += step;
            start = pos;
        } else {
            pos += step;
        }
    }
    if (start < bytes.size()) ini.lines.append({bytes.mid(start), QByteArray()});
    return ini;
}

QByteArray IniFile::ToBytes() const
{
    QByteArray out;
    if (utf16) out.append(Bom, 2);
    for (const Line& line : lines)
        out += line.raw + line.end;
    return out;
}

bool IniFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        *this = IniFile();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) return false;
    *this = FromBytes(file.readAll());
    return file.error() == QFileDevice::NoError;
}

bool IniFile::Save(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString IniFile::decode(const QByteArray& raw) const
{
    if (utf16) {
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return decoder.decode(raw);
    }
    QStringDecoder decoder("GBK");
    return decoder.decode(raw);
}

QByteArray IniFile::encode(QStringView text) const
{
    if (utf16) return utf16Bytes(text);
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

IniFile::Found IniFile::find(QStringView section, QStringView key) const
{
    Found found;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = decode(lines[i].raw);
        const Parsed p = parse(text);
        if (p.kind == Parsed::Section) {
            // Only the first section of that name counts, as on Windows.
            if (found.sectionLine >= 0) break;
            inSection = sameName(p.name, section);
            if (inSection) {
                found.sectionLine = i;
                found.insertAt = i + 1;
            }
            continue;
        }
        if (!inSection) continue;
        if (p.kind == Parsed::Key && found.keyLine < 0 && sameName(p.name, key)) found.keyLine = i;
        if (!trimBlanks(text).isEmpty()) found.insertAt = i + 1;
    }
    return found;
}

std::optional<QString> IniFile::Value(QStringView section, QStringView key) const
{
    const Found found = find(section, key);
    if (found.keyLine < 0) return std::nullopt;
    const QString text = decode(lines[found.keyLine].raw);
    return parse(text).value.toString();
}

QString IniFile::GetString(QStringView section, QStringView key, const QString& def) const
{
    return Value(section, key).value_or(def);
}

int IniFile::GetInt(QStringView section, QStringView key, int def) const
{
    const std::optional<QString> value = Value(section, key);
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
        if (n > qint64(std::numeric_limits<int>::max()) + 1) break;
    }
    if (negative) n = -n;
    if (n > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (n < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(n);
}

QByteArray IniFile::newLineEnd() const
{
    for (const Line& line : lines)
        if (!line.end.isEmpty()) return line.end;
    return encode(u"\r\n");
}

void IniFile::convertToUtf16()
{
    for (Line& line : lines) {
        const QString raw = decode(line.raw);
        const QString end = decode(line.end);
        line.raw = utf16Bytes(raw);
        line.end = utf16Bytes(end);
    }
    utf16 = true;
}

bool IniFile::SetValue(QStringView section, QStringView key, const QString& value)
{
    if (hasLineBreak(value) || hasLineBreak(key) || hasLineBreak(section)) return false;
    if (key.isEmpty() || key.contains(u'=') || trimBlanks(key).startsWith(u'[') ||
        trimBlanks(key).startsWith(u';') || section.contains(u']'))
        return false;
    if (!utf16 && !(gbkCanHold(value) && gbkCanHold(key) && gbkCanHold(section))) convertToUtf16();

    const Found found = find(section, key);
    if (found.keyLine >= 0) {
        // Keep the line's own bytes up to and including the first '='.
        QByteArray& raw = lines[found.keyLine].raw;
        qsizetype eq = -1;
        if (utf16) {
            for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
                if (raw[i] == '=' && raw[i + 1] == 0) {
                    eq = i + 2;
                    break;
                }
        } else {
            eq = raw.indexOf('=') + 1;
        }
        raw = raw.left(eq) + encode(value);
        return true;
    }

    const QByteArray end = newLineEnd();
    auto insert = [&](qsizetype at, const QString& text) {
        if (at == lines.size() && at > 0 && lines[at - 1].end.isEmpty()) lines[at - 1].end = end;
        lines.insert(at, {encode(text), end});
    };
    const QString line = key.toString() + u'=' + value;
    if (found.sectionLine >= 0) {
        insert(found.insertAt, line);
    } else {
        insert(lines.size(), u'[' + section.toString() + u']');
        insert(lines.size(), line);
    }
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
                          const QString& value)
{
    IniFile ini;
    // A file that exists but cannot be read is never overwritten.
    if (!ini.Load(path)) return false;
    return ini.SetValue(section, key, value) && ini.Save(path);
}

bool IniFile::WriteInt(const QString& path, QStringView section, QStringView key, int value)
{
    return WriteString(path, section, key, QString::number(value));
}
