#include "ccodedict.h"

#include <QFile>
#include <QtEndian>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the file is used in place");

namespace {
constexpr quint32 HashFactor = 63689;
constexpr quint32 DirectSlots = 65536;

// Zeroed tables: large ones are fresh pages that cost nothing until written.
template <typename T> T* zeroed(std::size_t n)
{
    return static_cast<T*>(std::calloc(n, sizeof(T)));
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

CCodeDict::CCodeDict() = default;
CCodeDict::~CCodeDict() = default;

void CCodeDict::clear()
{
    image = nullptr;
    records = nullptr;
    file.reset(); // unmaps
    direct.reset();
    hash.reset();
    handedOut.reset();
    allHandedOut = false;
    tableSize = 0;
    count = 0;
}

bool CCodeDict::HasDictionaryHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    char header[HeaderSize];
    if (f.read(header, HeaderSize) != HeaderSize) return false;
    return qFromLittleEndian<quint32>(header) == Magic &&
           qint64(qFromLittleEndian<quint32>(header + 8)) == f.size();
}

bool CCodeDict::IsLoadable(const QString& path)
{
    CCodeDict dict;
    return dict.Load(path);
}

bool CCodeDict::Load(const QString& path)
{
    clear();
    file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        clear();
        return false;
    }
    const qint64 size = file->size();
    // A size that the 32-bit size field cannot hold never matches it.
    if (size < HeaderSize || size > qint64(0xFFFFFFFFu)) {
        clear();
        return false;
    }
    const uchar* mapped = file->map(0, size);
    if (!mapped || qFromLittleEndian<quint32>(mapped) != Magic ||
        qFromLittleEndian<quint32>(mapped + 8) != quint64(size)) {
        clear();
        return false;
    }
    image = mapped;
    if (!check(std::size_t(size))) {
        clear();
        return false;
    }
    return true;
}

// Checks every entry against the file's bounds and fills the direct table,
// in one pass over the entry table; nothing is written into the file.
bool CCodeDict::check(std::size_t fileSize)
{
    const quint32 n = qFromLittleEndian<quint32>(image + 4);
    const quint64 stringArea = HeaderSize + quint64(n) * EntrySize;
    if (stringArea > fileSize) return false;
    const auto unitAt = [this](quint64 offset) { return *at(quint32(offset)); };
    // Every value must end in a zero inside the file: one that starts at or
    // before the last zero unit does.
    quint64 lastZero = 0;
    bool anyZero = false;
    for (quint64 end = fileSize & ~quint64(1); end >= stringArea + 2; end -= 2) {
        if (unitAt(end - 2) == 0) {
            lastZero = end - 2;
            anyZero = true;
            break;
        }
    }

    direct.reset(zeroed<quint32>(DirectSlots));
    if (!direct) return false;

    records = reinterpret_cast<const Record*>(image + HeaderSize);
    if (n && !anyZero) return false;
    quint32* slots = direct.get();
    for (quint32 i = 0; i < n; ++i) {
        const quint64 keyOffset = records[i].keyOffset;
        const quint64 valueOffset = records[i].valueOffset;
        // UTF-16 strings: aligned, in the string area, a key of at least
        // one code unit whose terminator lies just before the value, a value
        // terminated inside the file (at or before the last zero, which lies
        // inside it). One branch for all but the terminator, which may only
        // be read once the offsets are known to be inside the file.
        const bool bad = ((keyOffset | valueOffset) & 1) | (keyOffset < stringArea) |
                         (valueOffset < keyOffset + 4) | (valueOffset > lastZero);
        if (bad || unitAt(valueOffset - 2) != 0) return false;
        if (valueOffset - keyOffset == 4) slots[unitAt(keyOffset)] = i + 1;
    }
    count = n;
    return true;
}

// The hash table of Find, made when Find is first asked.
bool CCodeDict::makeHash() const
{
    const quint32 p = NextPrime(count * 3);
    if (p == 0xFFFFFFFFu) return false;
    Table<quint32> table(zeroed<quint32>(p));
    if (!table) return false;
    for (quint32 i = 0; i < count; ++i) {
        quint32 h = Hash(at(records[i].keyOffset));
        const quint32 step = h % (p - 2) + 1;
        quint32 probe = 0;
        for (; probe < p; ++probe, h += step) {
            quint32& slot = table[h % p];
            if (slot == 0) {
                slot = i + 1;
                break;
            }
        }
        // At most a third full, and the step is prime to p: never taken.
        if (probe == p) return false;
    }
    hash = std::move(table);
    tableSize = p;
    return true;
}

// The table of entries handed out, made on the first lookup that finds one:
// a load that never hands one out neither allocates nor clears it.
bool CCodeDict::handOutTable() const
{
    if (!handedOut) handedOut.reset(zeroed<DT>(count));
    return handedOut != nullptr;
}

const DT* CCodeDict::entry(quint32 i) const
{
    DT& dt = handedOut[i];
    if (!dt.key) dt = {at(records[i].keyOffset), at(records[i].valueOffset)};
    return &dt;
}

const DT* CCodeDict::Entries() const
{
    if (!image || count == 0 || !handOutTable()) return nullptr;
    if (!allHandedOut) {
        for (quint32 i = 0; i < count; ++i)
            entry(i);
        allHandedOut = true;
    }
    return handedOut.get();
}

const DT* CCodeDict::Find(QStringView key) const
{
    // With no entries the table has two slots and no probe step exists.
    if (!image || count == 0) return nullptr;
    if ((!hash && !makeHash()) || !handOutTable()) return nullptr;
    // An entry lies at the first slot of its own probe sequence that it
    // reached when the table was made, so equal keys are all that is compared.
    quint32 h = Hash(key);
    const quint32 step = h % (tableSize - 2) + 1;
    for (quint32 probe = 0; probe < tableSize; ++probe, h += step) {
        const quint32 slot = hash[h % tableSize];
        if (slot == 0) return nullptr;
        if (QStringView(at(records[slot - 1].keyOffset)) == key) return entry(slot - 1);
    }
    return nullptr;
}

int CCodeDict::FindWords(char16_t c, const CHARDATA* begin, const CHARDATA* end, Which which,
                         std::vector<const DT*>& list, const CHARDATA** out) const
{
    if (!image || !direct[c] || !handOutTable()) return 0;
    const auto charOf = [which](const CHARDATA& cell) {
        return which == Target ? cell.target : cell.typed;
    };
    const quint32 first = direct[c] - 1;
    if (list.empty()) list.resize(4);
    list[0] = entry(first);
    int found = 1;
    qsizetype best = 2;
    const qsizetype cells = end - begin;
    for (quint32 i = first + 1; i < count; ++i) {
        const Record& r = records[i];
        const char16_t* key = at(r.keyOffset);
        if (cells == 0 || key[0] != charOf(begin[0])) break;
        const qsizetype len = qsizetype(r.valueOffset - r.keyOffset) / 2;
        if (len <= best) continue;
        qsizetype k = 0;
        while (key[k] != 0 && k < cells && key[k] == charOf(begin[k]))
            ++k;
        if (key[k] != 0) continue;
        if (std::size_t(found) >= list.size()) list.resize(list.size() * 2);
        list[found++] = entry(i);
        if (out) *out = begin + k;
        best = len;
    }
    return found;
}

QString CCodeDict::Name() const
{
    if (!image) return {};
    const char16_t* name = at(12);
    qsizetype len = 0;
    while (len < NameBytes / 2 && name[len] != 0)
        ++len;
    if (len == NameBytes / 2) len = NameBytes / 2 - 1; // no terminator: cut at 35
    return QString::fromUtf16(name, len);
}
