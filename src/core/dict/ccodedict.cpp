#include "ccodedict.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <new>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the file image is used in place");

namespace {
constexpr quint32 HashFactor = 63689;
constexpr quint32 DirectSlots = 65536;

template <typename T> std::unique_ptr<T[]> tryAllocate(std::size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}
} // namespace

quint32 CCodeDict::Hash(const char16_t* s)
{
    quint32 h = 0;
    for (; *s; ++s)
        h = h * HashFactor + *s;
    return h;
}

quint32 CCodeDict::Hash(QStringView s)
{
    quint32 h = 0;
    for (QChar u : s)
        h = h * HashFactor + u.unicode();
    return h;
}

quint32 CCodeDict::NextPrime(quint32 n)
{
    if (n <= 2) return 2;
    if (n % 2 == 0) ++n;
    for (;;) {
        bool prime = true;
        for (quint32 d = 3; quint64(d) * d <= n; d += 2) {
            if (n % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime) return n;
        if (n > 0xFFFFFFFEu - 2) return 0xFFFFFFFFu;
        n += 2;
    }
}

void CCodeDict::clear()
{
    image.reset();
    hash.reset();
    direct.reset();
    tableSize = 0;
    count = 0;
}

const DT* CCodeDict::Entries() const
{
    if (!image) return nullptr;
    return reinterpret_cast<const DT*>(reinterpret_cast<const char*>(image.get()) + HeaderSize);
}

bool CCodeDict::Load(const QString& path)
{
    clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    char header[HeaderSize];
    if (file.read(header, HeaderSize) != HeaderSize) return false;
    const quint32 magic = qFromLittleEndian<quint32>(header);
    const quint32 sizeField = qFromLittleEndian<quint32>(header + 8);
    const qint64 realSize = file.size();
    if (magic != Magic || qint64(sizeField) != realSize) return false;
    // Entries keep 32-bit offsets relative to themselves.
    if (sizeField > 0x7FFFFFFFu) return false;

    const std::size_t words = (std::size_t(sizeField) + 3) / 4;
    auto block = tryAllocate<quint32>(words);
    if (!block) return false;
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(block.get()), sizeField) != sizeField)
        return false;
    image = std::move(block);
    if (!index(sizeField)) {
        clear();
        return false;
    }
    return true;
}

// Checks every entry against the file bounds, rewrites its offsets relative
// to the record, and builds the direct and hash tables.
bool CCodeDict::index(std::size_t fileSize)
{
    const char* bytes = reinterpret_cast<const char*>(image.get());
    const quint32 n = qFromLittleEndian<quint32>(bytes + 4);
    if (quint64(HeaderSize) + quint64(n) * EntrySize > fileSize) return false;
    const quint64 stringArea = HeaderSize + quint64(n) * EntrySize;
    const auto unitAt = [bytes](quint64 offset) {
        return qFromLittleEndian<quint16>(bytes + offset);
    };

    DT* entries = reinterpret_cast<DT*>(image.get() + HeaderSize / 4);
    for (quint32 i = 0; i < n; ++i) {
        const quint64 recordOffset = HeaderSize + quint64(i) * EntrySize;
        const quint32 keyOffset = qFromLittleEndian<quint32>(bytes + recordOffset);
        const quint32 valueOffset = qFromLittleEndian<quint32>(bytes + recordOffset + 4);
        // UTF-16 strings: aligned, a key of at least one code unit whose
        // terminator lies just before the value, a value terminated inside
        // the file.
        // Strings lie in the string area, so rewriting the records below
        // cannot change them.
        if (keyOffset < stringArea || keyOffset % 2 || valueOffset % 2 ||
            quint64(valueOffset) < quint64(keyOffset) + 4)
            return false;
        if (quint64(valueOffset) + 2 > fileSize || unitAt(valueOffset - 2) != 0) return false;
        quint64 end = valueOffset;
        while (end + 2 <= fileSize && unitAt(end) != 0)
            end += 2;
        if (end + 2 > fileSize) return false;
        entries[i].keyRel = qint32(qint64(keyOffset) - qint64(recordOffset));
        entries[i].valueRel = qint32(qint64(valueOffset) - qint64(recordOffset));
        entries[i].probe = 0;
    }

    const quint32 p = NextPrime(n * 3);
    if (p == 0xFFFFFFFFu) return false;
    hash = tryAllocate<quint32>(p);
    direct = tryAllocate<quint32>(DirectSlots);
    if (!hash || !direct) return false;
    tableSize = p;
    count = n;

    for (quint32 i = 0; i < n; ++i) {
        if (entries[i].valueRel - entries[i].keyRel == 4) direct[*entries[i].KeyData()] = i + 1;
        if (!insert(i)) return false;
    }
    return true;
}

bool CCodeDict::insert(quint32 entry)
{
    DT& dt = const_cast<DT&>(Entries()[entry]);
    quint32 h = Hash(dt.KeyData());
    const quint32 step = h % (tableSize - 2) + 1;
    for (quint32 probe = 0; probe < tableSize; ++probe, h += step) {
        quint32& slot = hash[h % tableSize];
        if (slot == 0) {
            slot = entry + 1;
            dt.probe = h;
            return true;
        }
    }
    return false;
}

const DT* CCodeDict::Find(QStringView key) const
{
    // With no entries the table has two slots and no probe step exists.
    if (!image || count == 0) return nullptr;
    const DT* entries = Entries();
    quint32 h = Hash(key);
    const quint32 step = h % (tableSize - 2) + 1;
    for (quint32 probe = 0; probe < tableSize; ++probe, h += step) {
        const quint32 slot = hash[h % tableSize];
        if (slot == 0) return nullptr;
        const DT& dt = entries[slot - 1];
        if (dt.probe == h && QStringView(dt.KeyData()) == key) return &dt;
    }
    return nullptr;
}

int CCodeDict::FindWords(char16_t c, const CHARDATA* begin, const CHARDATA* end, Which which,
                         std::vector<const DT*>& list, const CHARDATA** out) const
{
    if (!image || !direct[c]) return 0;
    const auto charOf = [which](const CHARDATA& cell) {
        return which == Target ? cell.target : cell.typed;
    };
    const DT* entries = Entries();
    const quint32 first = direct[c] - 1;
    if (list.empty()) list.resize(4);
    list[0] = &entries[first];
    int found = 1;
    qsizetype best = 2;
    const qsizetype cells = end - begin;
    for (quint32 i = first + 1; i < count; ++i) {
        const DT& dt = entries[i];
        const char16_t* key = dt.KeyData();
        if (cells == 0 || key[0] != charOf(begin[0])) break;
        const qsizetype len = dt.KeyLength() + 1;
        if (len <= best) continue;
        qsizetype k = 0;
        while (key[k] != 0 && k < cells && key[k] == charOf(begin[k]))
            ++k;
        if (key[k] != 0) continue;
        if (std::size_t(found) >= list.size()) list.resize(list.size() * 2);
        list[found++] = &dt;
        if (out) *out = begin + k;
        best = len;
    }
    return found;
}

QString CCodeDict::Name() const
{
    if (!image) return {};
    const char16_t* name =
        reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(image.get()) + 12);
    qsizetype len = 0;
    while (len < NameBytes / 2 && name[len] != 0)
        ++len;
    if (len == NameBytes / 2) len = NameBytes / 2 - 1; // no terminator: cut at 35
    return QString::fromUtf16(name, len);
}
