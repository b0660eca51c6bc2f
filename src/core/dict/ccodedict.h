#pragma once

#include "common/chardata.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <memory>
#include <vector>

// One entry of a loaded dictionary. The records are used in place inside the
// file image; on load their two string offsets are turned into offsets from
// the record itself, so an entry can hand out its strings on its own.
struct DT
{
    qint32 keyRel;
    qint32 valueRel;
    quint32 probe;

    const char16_t* KeyData() const { return at(keyRel); }
    const char16_t* ValueData() const { return at(valueRel); }
    // Key length in code units, without the terminator.
    qsizetype KeyLength() const { return (valueRel - keyRel) / 2 - 1; }
    QStringView Key() const { return QStringView(KeyData(), KeyLength()); }
    QStringView Value() const { return QStringView(ValueData()); }

private:
    const char16_t* at(qint32 rel) const
    {
        return reinterpret_cast<const char16_t*>(reinterpret_cast<const char*>(this) + rel);
    }
};
static_assert(sizeof(DT) == 12);

// A code dictionary: maps a character or word to the code it is typed with.
// Loaded once from its file, read-only afterwards.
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

    CCodeDict() = default;
    CCodeDict(const CCodeDict&) = delete;
    CCodeDict& operator=(const CCodeDict&) = delete;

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
    const DT* Entries() const;

    static quint32 Hash(const char16_t* s);
    static quint32 Hash(QStringView s);
    static quint32 NextPrime(quint32 n);

private:
    bool index(std::size_t fileSize);
    bool insert(quint32 entry);
    void clear();

    std::unique_ptr<quint32[]> image;  // the whole file, 4-byte aligned
    std::unique_ptr<quint32[]> hash;   // entry index + 1, 0 for an empty slot
    std::unique_ptr<quint32[]> direct; // 65536 slots, entry index + 1
    quint32 tableSize = 0;
    quint32 count = 0;
};
