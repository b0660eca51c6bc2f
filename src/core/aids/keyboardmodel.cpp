/*
 * Works out what a pictured keyboard should highlight, number and mark for the next input, as a
 * list of drawing steps. Keys builds the key tables once, and Setup must succeed before anything
 * is drawn, since it picks the table and places the picture and hands in the area. SetTarget then
 * sets the wanted keys and forgets the last key typed, KeyTyped records a key press, and Draw
 * turns both into steps without changing the state. Characters and special keys share one table of
 * 256 codes.
 */
#include "keyboardmodel.h"

namespace {

struct Special
{
    int code, x, y, w, h, finger;
};

void put(KeyTable& t, int code, int x, int y, int w, int h, int finger, int hand, int shifted)
{
    t[code] = KeyRecord{quint16(x),      quint16(y),   quint16(w),     quint16(h),
                        quint16(finger), quint8(hand), quint8(shifted)};
}

// One row of the main keyboard: pairs of unshifted and shifted characters.
void mainRow(KeyTable& t, const char* keys, int y, int startX, const int* fingers, int leftKeys)
{
    // The loop ends at the string's closing zero, so keys must hold whole pairs and fingers one
    // entry for each pair; the first row has 14 of both. Keys stand 44 pixels apart and are 43
    // wide, so the 1 in the first row (n = 1) starts at x = 1 + 44 = 45.
    for (int n = 0; keys[2 * n]; ++n) {
        const int x = startX + 44 * n;
        const int hand = n < leftKeys ? 1 : 0;
        // Both characters get the same rectangle, finger and hand; only the last value tells them
        // apart.
        put(t, quint8(keys[2 * n]), x, y, 43, 43, fingers[n], hand, 0);
        put(t, quint8(keys[2 * n + 1]), x, y, 43, 43, fingers[n], hand, 1);
    }
}

KeyTable mainKeyboard()
{
    KeyTable t{};
    static const int f0[] = {0, 0, 1, 2, 3, 3, 6, 6, 7, 8, 9, 9, 9, 9};
    static const int f1[] = {0, 1, 2, 3, 3, 6, 6, 7, 8, 9, 9, 9};
    static const int f2[] = {0, 1, 2, 3, 3, 6, 6, 7, 8, 9, 9};
    static const int f3[] = {0, 1, 2, 3, 3, 6, 6, 7, 8, 9};
    // The last argument counts the left hand's keys: 6 in this row covers ` to 5, so the key 6
    // begins the right hand.
    mainRow(t, "`~1!2@3#4$5%6^7&8*9(0)-_=+\\|", 1, 1, f0, 6);
    mainRow(t, "qQwWeErRtTyYuUiIoOpP[{]}", 45, 67, f1, 5);
    mainRow(t, "aAsSdDfFgGhHjJkKlL;:'\"", 89, 76, f2, 5);
    mainRow(t, "zZxXcCvVbBnNmM,<.>/?", 133, 111, f3, 5);
    static const Special specials[] = {
        {KeyboardModel::TabKey, 1, 45, 65, 43, 0},
        {KeyboardModel::EnterKey, 560, 45, 100, 87, 9},
        {KeyboardModel::CapsLockKey, 1, 89, 74, 43, 0},
        {KeyboardModel::SpaceKey, 189, 177, 283, 43, 4},
        {KeyboardModel::LeftShiftKey, 1, 133, 109, 43, 0},
        {KeyboardModel::RightShiftKey, 551, 133, 109, 43, 9},
    };
    // With shifted 0, SetTarget does not ask for Shift with these keys.
    for (const Special& s : specials)
        put(t, s.code, s.x, s.y, s.w, s.h, s.finger, 255, 0);
    return t;
}

KeyTable keypad()
{
    KeyTable t{};
    static const Special keys[] = {
        {'/', 45, 1, 43, 43, 7},   {'*', 89, 1, 43, 43, 8},   {'-', 133, 1, 43, 43, 9},
        {'7', 1, 45, 43, 43, 6},   {'8', 45, 45, 43, 43, 7},  {'9', 89, 45, 43, 43, 8},
        {'+', 133, 45, 43, 87, 9}, {'4', 1, 89, 43, 43, 6},   {'5', 45, 89, 43, 43, 7},
        {'6', 89, 89, 43, 43, 8},  {'1', 1, 133, 43, 43, 6},  {'2', 45, 133, 43, 43, 7},
        {'3', 89, 133, 43, 43, 8}, {13, 133, 133, 43, 87, 9}, {'0', 1, 177, 87, 43, 5},
        {'.', 88, 177, 43, 43, 8},
    };
    for (const Special& s : keys)
        put(t, s.code, s.x, s.y, s.w, s.h, s.finger, 255, 0);
    return t;
}

KeyTable radicalChart()
{
    KeyTable t{};
    const auto row = [&t](const char* letters, int y, int startX) {
        for (int n = 0; letters[n]; ++n) {
            const int x = startX + 66 * n;
            put(t, letters[n], x, y, 65, 75, 0, 255, 0);
            // Both cases of a letter lead to one key: q is 113, and 113 - 97 + 65 = 81 is Q.
            put(t, letters[n] - 'a' + 'A', x, y, 65, 75, 0, 255, 0);
        }
    };
    row("qwertyuiop", 1, 1);
    row("asdfghjkl", 77, 34);
    row("zxcvbnm", 153, 67);
    return t;
}

const QPoint bothHands[10] = {{7, 63},    {53, 18},  {104, 8}, {153, 28}, {182, 107},
                              {305, 107}, {333, 28}, {383, 8}, {433, 18}, {480, 63}};
// The keypad table uses fingers 5 to 9 only, so Draw does not meet the five empty entries.
const QPoint rightHand[10] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},  {-1, -1},
                              {8, 109}, {38, 28}, {86, 9},  {137, 18}, {184, 62}};

bool isLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool isUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

} // namespace

const KeyTable& KeyboardModel::Keys(int kind)
{
    // The tables are built on the first call and then kept, so Setup can hold a pointer to one.
    static const KeyTable main = mainKeyboard();
    static const KeyTable pad = keypad();
    static const KeyTable chart = radicalChart();
    static const KeyTable none{};
    switch (kind) {
    case 0:
        return main;
    case 1:
        return pad;
    case 2:
    case 3:
        return chart;
    default:
        return none;
    }
}

QSize KeyboardModel::PictureSize(int kind)
{
    switch (kind) {
    case 0:
        return {661, 442};
    case 1:
        return {177, 442};
    case 2:
    case 3:
        return {661, 458};
    default:
        return {};
    }
}

QSize KeyboardModel::HandsSize(int kind)
{
    switch (kind) {
    case 0:
        return {486, 279};
    case 1:
        return {190, 279};
    default:
        return {};
    }
}

QPoint KeyboardModel::FingerCentre(int kind, int finger)
{
    if (finger < 0 || finger > 9) return {-1, -1};
    if (kind == 0) return bothHands[finger];
    if (kind == 1) return rightHand[finger];
    return {-1, -1};
}

bool KeyboardModel::Setup(const QRect& areaRect, int newKind, int newDigitWidth)
{
    // A bad kind returns before any member changes, so an earlier setup stays in force.
    if (newKind < 0 || newKind > 3) return false;
    kind = newKind;
    table = &Keys(kind);
    area = areaRect;
    digitWidth = newDigitWidth;
    const QSize picture = PictureSize(kind);
    const int half = picture.height() / 2;
    // Centres the picture: in an area 700 wide the main keyboard gets (700 - 661) / 2 = 19 pixels
    // on its left. An area narrower than the picture gives a negative margin.
    const int margin = (area.width() - picture.width()) / 2;
    origin = QPoint(area.left() + margin, area.top());
    handsTop = area.top() + half;
    // This is -1 for the charts, which have no hands; addFingerCircle returns before using it, as
    // FingerCentre has no point for those kinds.
    handsWidth = HandsSize(kind).width();
    Clear();
    return true;
}

QRect KeyboardModel::PictureRect() const
{
    const QSize picture = PictureSize(kind);
    return QRect(origin, QSize(picture.width(), picture.height() / 2));
}

QRect KeyboardModel::HandsRect() const
{
    const QSize hands = HandsSize(kind);
    if (hands.isEmpty()) return {};
    return QRect(QPoint((area.width() - hands.width()) / 2, handsTop + HandsGap), hands);
}

// Forgets the targets and the typed key but keeps the kind, the layout and marksWanted.
void KeyboardModel::Clear()
{
    targets.fill(-1);
    targetCount = 0;
    targetShift = -1;
    capsMark = -1;
    typedKey = -1;
    typedShift = -1;
}

void KeyboardModel::SetTarget(QStringView text, bool marks, bool capsLockOn)
{
    Clear();
    marksWanted = marks;
    if (!table || text.isEmpty()) return;
    if (kind == 0) {
        // Set before the key is looked up, so the mark shows even when the character has no key.
        if (capsLockOn) capsMark = CapsLockKey;
        const char16_t c = text[0].unicode();
        const int code = c & 0xFF;
        const KeyRecord& key = (*table)[code];
        if (!key.HasKey()) return;
        targets[0] = code;
        targetCount = 1;
        // Caps Lock reverses the need for Shift for letters only: with it on, a needs Shift and A
        // does not, while ! needs it either way.
        bool shift;
        if (isLower(c))
            shift = capsLockOn;
        else if (isUpper(c))
            shift = !capsLockOn;
        else
            shift = key.shifted == 1;
        // Shift is taken with the other hand: Q lies under the left hand (hand 1), so the right
        // Shift is wanted.
        if (shift) targetShift = key.hand == 1 ? RightShiftKey : LeftShiftKey;
    } else if (kind == 1) {
        const int code = text[0].unicode() & 0xFF;
        if (!(*table)[code].HasKey()) return;
        targets[0] = code;
        targetCount = 1;
    } else {
        for (QChar ch : text) {
            const int code = ch.unicode() & 0xFF;
            // Characters without a key are skipped and take no place in the order. Stopping at
            // MaxTargets keeps the index inside the array.
            if (!(*table)[code].HasKey()) continue;
            targets[targetCount++] = code;
            if (targetCount == MaxTargets) break;
        }
    }
}

void KeyboardModel::KeyTyped(char16_t c, bool leftShiftDown, bool rightShiftDown)
{
    if (!table) return;
    // A character beyond the table (an input method's) is no key press.
    typedKey = c < 256 && (*table)[c].HasKey() ? int(c) : -1;
    typedShift = -1;
    if (kind == 0) {
        // With both Shift keys down the left one is recorded.
        if (leftShiftDown)
            typedShift = LeftShiftKey;
        else if (rightShiftDown)
            typedShift = RightShiftKey;
    }
}

QRect KeyboardModel::KeyRect(int code) const
{
    if (!table || code < 0 || code > 255) return {};
    // A code without a key has an all-zero record, which gives an empty rectangle at the origin.
    const KeyRecord& k = (*table)[code];
    return QRect(origin.x() + k.x, origin.y() + k.y, k.w, k.h);
}

void KeyboardModel::addFingerCircle(KeyboardDrawing& ops, int finger) const
{
    const QPoint c = FingerCentre(kind, finger);
    if (c.x() < 0) return;
    const int handsX = (area.width() - handsWidth) / 2;
    KeyboardDrawOp op{KeyboardDrawOp::FingerCircle, {}, {}, {}, 0};
    op.to = QPoint(handsX + c.x(), handsTop + HandsGap + c.y());
    ops.append(op);
}

KeyboardDrawing KeyboardModel::Draw(quint32 randomValue) const
{
    KeyboardDrawing ops;
    if (!table) return ops;
    // The highlight image is laid out like the picture, so the table's x and y serve there as they
    // are, while the view needs them moved by origin.
    const auto copyKey = [&](int code) {
        const KeyRecord& k = (*table)[code];
        ops.append({KeyboardDrawOp::CopyHighlight,
                    QRect(k.x, k.y, k.w, k.h),
                    KeyRect(code).topLeft(),
                    {},
                    0});
    };
    for (int i = 0; i < targetCount; ++i) {
        copyKey(targets[i]);
        // The Enter rectangle covers part of ]: keep that key grey.
        if (kind == 0 && targets[i] == EnterKey) {
            // Enter spans x 560 to 659 and ] spans 551 to 593, so the copied rectangle runs into
            // ]. This step must follow the copy of Enter, or the overlap would stay highlighted.
            const QRect bracket = KeyRect(']');
            ops.append({KeyboardDrawOp::CopyBackground, bracket, bracket.topLeft(), {}, 0});
        }
    }
    // A single key needs no order digit. Each digit moves right by its place, so a letter wanted
    // twice, as in aa, shows 1 and 2 side by side and not on top of each other.
    if ((kind == 2 || kind == 3) && targetCount >= 2) {
        for (int i = 0; i < targetCount; ++i) {
            const QRect r = KeyRect(targets[i]);
            ops.append({KeyboardDrawOp::Digit,
                        {},
                        QPoint(r.x() + 26 + i * digitWidth, r.y() + 4),
                        {},
                        char16_t(u'1' + i)});
        }
    }
    if (targetShift >= 0) copyKey(targetShift);
    if (capsMark >= 0) {
        const QRect caps = KeyRect(capsMark);
        // The mark is a 12 pixel square, 5 pixels in from the key's right and bottom edges.
        const int right = caps.x() + caps.width() - 5;
        const int bottom = caps.y() + caps.height() - 5;
        ops.append(
            {KeyboardDrawOp::FillCapsMark, QRect(right - 12, bottom - 12, 12, 12), {}, {}, 0});
    }
    if (marksWanted) {
        const auto strike = [&](int code) {
            const QRect r = KeyRect(code);
            const int right = r.x() + r.width();
            const int bottom = r.y() + r.height();
            ops.append({KeyboardDrawOp::Strike,
                        {},
                        {},
                        QLine(right - 5, r.y() + 5, r.x() + 5, bottom - 5),
                        0});
        };
        const int firstTarget = targetCount > 0 ? targets[0] : -1;
        // Codes are compared, not rectangles: a typed for a wanted A strikes the very key that is
        // highlighted. Without a target firstTarget is -1, so a typed key is struck whatever it
        // is.
        if (typedKey >= 0 && typedKey != firstTarget) strike(typedKey);
        // A Shift that was wanted but not held gets no strike, as typedShift is then -1.
        if (typedShift >= 0 && typedShift != targetShift) strike(typedShift);
    }
    if (kind == 0 && targetCount > 0) {
        int finger = (*table)[targets[0]].finger;
        // Only Space has finger 4 in this table; the character rows use 0 to 3 and 6 to 9.
        if (finger == 4 && randomValue % 2 == 0) finger = 5;
        addFingerCircle(ops, finger);
        if (targetShift >= 0) addFingerCircle(ops, (*table)[targetShift].finger);
    } else if (kind == 1 && targetCount > 0) {
        addFingerCircle(ops, (*table)[targets[0]].finger);
    }
    return ops;
}
