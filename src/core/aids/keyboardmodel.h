#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <QVarLengthArray>
#include <array>

// One key of a keyboard picture, indexed by character code (special keys at
// their virtual-key codes). w == 0: the character has no key.
struct KeyRecord
{
    quint16 x = 0, y = 0, w = 0, h = 0; // in the top half of the picture
    quint16 finger = 0;                 // 0-4 left little to thumb, 5-9 right thumb to little
    quint8 hand = 0;                    // 1 left, 0 right, 255 special
    quint8 shifted = 0;                 // needs Shift on this key

    bool HasKey() const { return w != 0; }
};

using KeyTable = std::array<KeyRecord, 256>;

// What Draw must paint, in order. Coordinates are view pixels except `from`
// of CopyHighlight, which is in the highlight image (the picture's bottom
// half, top-aligned).
struct KeyboardDrawOp
{
    enum Kind
    {
        CopyHighlight,  // copy `from` of the highlight image to `to`
        CopyBackground, // copy `from` of the background surface to `to`
        Digit,          // write `digit` in white, its text box's top left at `to`
        FillCapsMark,   // fill `from` with CapsMarkColour
        Strike,         // red line along `line`
        FingerCircle,   // green circle of CircleSize centred at `to`
    };
    Kind kind;
    QRect from;
    QPoint to;
    QLine line;
    char16_t digit = 0;
};

using KeyboardDrawing = QVarLengthArray<KeyboardDrawOp, 16>;

// The virtual keyboard without its pictures: the key tables of the four
// kinds, which keys to show for the next input, the last wrong key, and the
// list of what to draw. The owner paints the static picture and the hands
// where PictureRect and HandsRect say, and then loops over Draw().
class KeyboardModel final
{
public:
    static constexpr int TabKey = 9;
    static constexpr int EnterKey = 13;
    static constexpr int CapsLockKey = 20;
    static constexpr int SpaceKey = 32;
    static constexpr int LeftShiftKey = 160;
    static constexpr int RightShiftKey = 161;
    static constexpr int MaxTargets = 4;
    static constexpr int CircleSize = 34;
    static constexpr int HandsGap = 15;                 // between the picture and the hands
    static constexpr quint32 CapsMarkColour = 0x05D405; // RGB(5, 212, 5)
    static constexpr quint32 CircleColour = 0x05D405;
    static constexpr int CirclePenWidth = 4;
    static constexpr int StrikePenWidth = 2;

    static const KeyTable& Keys(int kind);
    static QSize PictureSize(int kind); // both halves
    static QSize HandsSize(int kind);   // empty for the radical charts
    // Fingertip centres relative to the hands picture; (-1, -1) for none.
    static QPoint FingerCentre(int kind, int finger);

    // Prepares for one kind inside the area; digitWidth is the widest of
    // the order digits 1 to 4 in the digit font. False for a kind outside 0-3.
    bool Setup(const QRect& area, int kind, int digitWidth);

    int Kind() const { return kind; }
    QPoint Origin() const { return origin; }
    int HandsTop() const { return handsTop; }
    // Where the top half of the picture and the hands are painted.
    QRect PictureRect() const;
    QRect HandsRect() const;

    // text empty or null: nothing to show. capsLockOn is the keyboard's
    // state at this moment.
    void SetTarget(QStringView text, bool marksWanted, bool capsLockOn);
    // The Shift keys held down at this moment.
    void KeyTyped(char16_t c, bool leftShiftDown, bool rightShiftDown);
    void Clear();

    // Key codes, -1 for none.
    int TargetCount() const { return targetCount; }
    int TargetKey(int i) const { return targets[i]; }
    int TargetShift() const { return targetShift; }
    int CapsMark() const { return capsMark; }
    int TypedKey() const { return typedKey; }
    int TypedShift() const { return typedShift; }
    bool MarksWanted() const { return marksWanted; }

    // randomValue is a fresh pseudo-random number: an even one puts the
    // thumb circle of Space on the right thumb.
    KeyboardDrawing Draw(quint32 randomValue) const;

    // The key's rectangle in view pixels.
    QRect KeyRect(int code) const;

private:
    void addFingerCircle(KeyboardDrawing& ops, int finger) const;

    int kind = -1;
    const KeyTable* table = nullptr;
    QRect area;
    QPoint origin;
    int handsTop = 0;
    int handsWidth = 0;
    int digitWidth = 0;
    std::array<int, MaxTargets> targets{-1, -1, -1, -1};
    int targetCount = 0;
    int targetShift = -1;
    int capsMark = -1;
    int typedKey = -1;
    int typedShift = -1;
    bool marksWanted = false;
};
