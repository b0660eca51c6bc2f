#pragma once

#include <QString>
#include <array>

// The radicals of one letter key in a Wubi layout. Only radicals that exist
// as characters are listed; the key's name radical comes first.
struct WubiKeyRadicals
{
    char16_t key; // lower-case letter
    QString radicals;
};

// The 25 keys in zone order: strokes horizontal (g f d s a), vertical
// (h j k l m), left-falling (t r e w q), dot (y u i o p), turning (n b v c x).
using WubiRadicalLayout = std::array<WubiKeyRadicals, 25>;

// version 86 or 98; any other value gives the 86 layout.
const WubiRadicalLayout& WubiRadicals(int version);

// The zone of a key, 1 to 5; 0 for a letter outside the layout (z).
int WubiZone(char16_t key);
