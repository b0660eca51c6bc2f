#pragma once

#include "common/chardata.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

class QFile;

// One entry of a loaded dictionary as the lookups hand it out: its key and
// value strings, both inside the dictionary's mapped file. It stays valid as
// long as the dictionary lives.
struct DT
{
    const char16_t* key;
    const char16_t* value;

    const char16_t* KeyData() const { return key; }
    const char16_t* ValueData() const { return value; }
    // Key length in code units, without the terminator: the value follows
    // the key's terminator directly.
    qsizetype KeyLength() const { return value - key - 1; }
    QStringView Key() const { return QStringView(key, KeyLength()); }
    QStringView Value() const { return QStringView(value); }
};

// A Wubi value may follow the code with the place the input method offers
// the character at under it, where no code offers it first ("ipmq 2": typed
// ipmq, chosen with 2). The code alone, for what counts or shows keys.
inline QStringView ShapeCode(QStringView value)
{
    const qsizetype blank = value.indexOf(u' ');
    return blank < 0 ? value : value.left(blank);
}

// A code dictionary: maps a character or word to the code it is typed with.
// The file is used in place from a read-only mapping; nothing of it is
// copied. Lookups fill small tables of their own as they go, so one
// dictionary belongs to one thread.
class CCodeDict final
{
public:
    enum Which
    {
        Target,
        Typed
    };

    static constexpr quint32 Magic = 0x46444300;
    static constexpr int HeaderSize = 84;
    static constexpr int NameBytes = 72;
    static constexpr int EntrySize = 12;

    CCodeDict();
    ~CCodeDict();
    CCodeDict(const CCodeDict&) = delete;
    CCodeDict& operator=(const CCodeDict&) = delete;

    // Whether the file opens and its header is a dictionary's (magic and a
    // size field equal to the file's size), without mapping or checking the
    // entries that Load checks.
    static bool HasDictionaryHeader(const QString& path);
    // Whether the file loads: the header and every entry checked, as Load
    // checks them; nothing stays mapped.
    static bool IsLoadable(const QString& path);

    bool Load(const QString& path);
    bool IsLoaded() const { return image != nullptr; }

    const DT* Find(QStringView key) const;

    // The entry of c, then every word the cells [begin, end) start with,
    // shortest first. Returns the count; list is grown only when too short.
    // *out (if given) gets the cell behind the longest word.
    int FindWords(char16_t c, const CHARDATA* begin, const CHARDATA* end, Which which,
                  std::vector<const DT*>& list, const CHARDATA** out = nullptr) const;

    QString Name() const;
    quint32 EntryCount() const { return count; }
    // Every entry in file order, for tools that walk the whole dictionary;
    // null when there are none, or when memory for them ran out.
    const DT* Entries() const;

    static quint32 Hash(const char16_t* s);
    static quint32 Hash(QStringView s);
    static quint32 NextPrime(quint32 n);

private:
    // An entry record as the file holds it: offsets from the file's start.
    struct Record
    {
        quint32 keyOffset;
        quint32 valueOffset;
        quint32 probe; // whatever the writer left there; not used
    };
    static_assert(sizeof(Record) == EntrySize);

    struct FreeDeleter
    {
        void operator()(void* p) const { std::free(p); }
    };

    bool check(std::size_t fileSize);
    bool makeHash() const;
    bool handOutTable() const;
    const DT* entry(quint32 i) const;
    const char16_t* at(quint32 offset) const
    {
        return reinterpret_cast<const char16_t*>(image + offset);
    }
    void clear();

    template <typename T> using Table = std::unique_ptr<T[], FreeDeleter>;

    std::unique_ptr<QFile> file; // open while the dictionary lives: it owns the mapping
    const uchar* image = nullptr;
    const Record* records = nullptr;
    Table<quint32> direct; // 65536 slots, entry index + 1
    // Made on first use: Find's hash table (entry index + 1, 0 for an empty
    // slot), and the entries handed out, filled one by one as lookups reach
    // them.
    mutable Table<quint32> hash;
    mutable Table<DT> handedOut;
    mutable bool allHandedOut = false;
    mutable quint32 tableSize = 0;
    quint32 count = 0;
};
