#pragma once

#include <array>

// The code a learner practises, that hints, lookups and the keyboard follow.
// Settings files store it as a number (CodeType=0, 1 or 2); a number outside
// that range is kept as read, so a hand-edited file is written back as it
// was, and it selects no dictionary.
enum class CodeType : int
{
    Wubi86 = 0,
    Wubi98 = 1,
    Pinyin = 2,
};

inline constexpr int CodeTypeCount = 3;
inline constexpr std::array<CodeType, CodeTypeCount> AllCodeTypes{
    CodeType::Wubi86, CodeType::Wubi98, CodeType::Pinyin};

constexpr bool IsWubi(CodeType type)
{
    return type == CodeType::Wubi86 || type == CodeType::Wubi98;
}

// One of the three types, as opposed to a stray number from a file.
constexpr bool IsKnown(CodeType type)
{
    return int(type) >= 0 && int(type) < CodeTypeCount;
}
