// The keyboard, the keypad and the two Wubi radical charts. Each is a
// two-state picture: the top half with every key grey, the bottom half the
// same keys green, pixel for pixel in the same places, so that the virtual
// keyboard lights a key by copying its rectangle from the bottom half. The
// keys stand exactly where KeyboardModel's tables put them.

#include "aids/keyboardmodel.h"
#include "lessons/wubiradicals.h"
#include "paint.h"
#include "pictures.h"

using namespace Qt::StringLiterals;

namespace {

const QColor CaseColour(64, 70, 82);
const QColor LegendInk(222, 226, 234);

// Draws `drawHalf(painter, look)` twice: normal on top, highlighted below.
template <typename DrawHalf> QImage twoStates(QSize size, int scale, DrawHalf drawHalf)
{
    QImage picture = NewPicture(size, scale, CaseColour);
    QPainter p;
    BeginPainting(p, picture, scale);
    const int half = size.height() / 2;
    p.setClipRect(QRect(0, 0, size.width(), half));
    drawHalf(p, NormalKey());
    p.translate(0, half);
    p.setClipRect(QRect(0, 0, size.width(), half));
    drawHalf(p, HighlightedKey());
    return picture;
}

QRect keyRect(const KeyRecord& k)
{
    return QRect(k.x, k.y, k.w, k.h);
}

void text(QPainter& p, const QRectF& box, int flags, const QString& s, const QFont& font,
          const QColor& ink)
{
    p.setFont(font);
    p.setPen(ink);
    p.drawText(box, flags, s);
}

// ---- main keyboard -------------------------------------------------------

// The shifted character sharing the key of an unshifted one.
char16_t shiftedPartner(const KeyTable& keys, int code)
{
    for (int c = 0; c < 256; ++c)
        if (c != code && keys[c].shifted && keys[c].x == keys[code].x && keys[c].y == keys[code].y)
            return char16_t(c);
    return 0;
}

void characterKey(QPainter& p, const KeyTable& keys, int code, const KeyLook& look)
{
    const QRect r = keyRect(keys[code]);
    DrawKeyCap(p, r, look);
    const QRectF face = KeyFace(r);
    if (code >= 'a' && code <= 'z') {
        text(p, face, Qt::AlignCenter, QString(QChar(code - 'a' + 'A')), LatinFont(16, true),
             look.ink);
        // The home keys carry a bump the fingers find without looking.
        if (code == 'f' || code == 'j') {
            p.setPen(QPen(look.faintInk, 2, Qt::SolidLine, Qt::RoundCap));
            const qreal cx = face.center().x(), y = face.bottom() - 4;
            p.drawLine(QPointF(cx - 5, y), QPointF(cx + 5, y));
        }
        return;
    }
    const QRectF upper(face.left(), face.top() + 1, face.width(), face.height() / 2);
    const QRectF lower(face.left(), face.center().y() - 1, face.width(), face.height() / 2);
    const bool digit = code >= '0' && code <= '9';
    text(p, upper, Qt::AlignCenter, QString(QChar(shiftedPartner(keys, code))), LatinFont(13),
         look.ink);
    text(p, lower, Qt::AlignCenter, QString(QChar(code)), LatinFont(digit ? 14 : 15, digit),
         look.ink);
}

void specialKey(QPainter& p, const QRect& r, const QString& label, const KeyLook& look)
{
    DrawKeyCap(p, r, look);
    if (!label.isEmpty())
        text(p, KeyFace(r).adjusted(3, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, label,
             LatinFont(11), look.ink);
}

// The Caps Lock light: a socket around the square the keyboard fills while
// Caps Lock is on.
void capsLight(QPainter& p, const QRect& caps, const KeyLook& look)
{
    const QRect lamp(caps.right() - 16, caps.bottom() - 16, 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(look.border);
    p.drawRoundedRect(QRectF(lamp).adjusted(-1, -1, 1, 1), 2, 2);
    p.setBrush(look.side);
    p.drawRect(lamp);
}

void mainKeyboardHalf(QPainter& p, const KeyLook& look)
{
    const KeyTable& keys = KeyboardModel::Keys(0);
    const int width = KeyboardModel::PictureSize(0).width();
    for (int code = 33; code < 128; ++code)
        if (keys[code].HasKey() && keys[code].hand != 255 && !keys[code].shifted)
            characterKey(p, keys, code, look);

    specialKey(p, keyRect(keys[KeyboardModel::TabKey]), u"Tab ⇥"_s, look);
    const QRect caps = keyRect(keys[KeyboardModel::CapsLockKey]);
    specialKey(p, caps, u"Caps Lock"_s, look);
    capsLight(p, caps, look);
    specialKey(p, keyRect(keys[KeyboardModel::LeftShiftKey]), u"⇧ Shift"_s, look);
    specialKey(p, keyRect(keys[KeyboardModel::RightShiftKey]), u"⇧ Shift"_s, look);
    specialKey(p, keyRect(keys[KeyboardModel::SpaceKey]), QString(), look);

    // Enter is an L: its upper arm stands right of ], its foot spans the
    // width of its rectangle on the row of the quote key.
    const QRect enter = keyRect(keys[KeyboardModel::EnterKey]);
    const QRect bracket = keyRect(keys[']']);
    const int footTop = keys['\''].y;
    const QRect arm(bracket.right() + 2, enter.top(), enter.right() - bracket.right() - 1,
                    enter.height());
    const QRect foot(enter.left(), footTop, enter.width(), enter.bottom() - footTop + 1);
    DrawKeyCap(p, {arm, foot}, look);
    text(p, KeyFace(foot).adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop, u"Enter ↵"_s,
         LatinFont(11), look.ink);

    // Keys nothing is typed with, drawn so the keyboard looks whole.
    const QRect backslash = keyRect(keys['\\']);
    const int bsLeft = backslash.right() + 2;
    specialKey(p, QRect(bsLeft, backslash.top(), width - 1 - bsLeft, backslash.height()), u"←"_s,
               look);
    const QRect space = keyRect(keys[KeyboardModel::SpaceKey]);
    const int outer = 65, middle = 54;
    const int inner = space.left() - 1 - 1 - outer - middle - 2; // fills up to the gap
    int x = 1;
    for (const auto& [w, label] :
         {std::pair{outer, u"Ctrl"_s}, std::pair{middle, u"Win"_s}, std::pair{inner, u"Alt"_s}}) {
        specialKey(p, QRect(x, space.top(), w, space.height()), label, look);
        x += w + 1;
    }
    x = space.right() + 2;
    for (const auto& [w, label] :
         {std::pair{inner, u"Alt"_s}, std::pair{middle, u"Win"_s}, std::pair{outer, u"Ctrl"_s}}) {
        specialKey(p, QRect(x, space.top(), w, space.height()), label, look);
        x += w + 1;
    }
}

// ---- keypad --------------------------------------------------------------

struct PadLabel
{
    char16_t key;
    const char16_t* main;
    const char16_t* second; // what the key does with Num Lock off
};

constexpr PadLabel padLabels[] = {
    {u'/', u"/", u""},     {u'*', u"*", u""},    {u'-', u"−", u""},     {u'+', u"+", u""},
    {u'7', u"7", u"Home"}, {u'8', u"8", u"↑"},   {u'9', u"9", u"PgUp"}, {u'4', u"4", u"←"},
    {u'5', u"5", u""},     {u'6', u"6", u"→"},   {u'1', u"1", u"End"},  {u'2', u"2", u"↓"},
    {u'3', u"3", u"PgDn"}, {u'0', u"0", u"Ins"}, {u'.', u".", u"Del"},
};

void keypadHalf(QPainter& p, const KeyLook& look)
{
    const KeyTable& keys = KeyboardModel::Keys(1);
    for (const PadLabel& label : padLabels) {
        QRect r = keyRect(keys[label.key]);
        // 0 and . touch in the table; 0 gives up its last column as the gap.
        if (label.key == u'0') r.setRight(keys['.'].x - 2);
        DrawKeyCap(p, r, look);
        const QRectF face = KeyFace(r);
        const QString second = QString::fromUtf16(label.second);
        const QRectF top(face.left(), face.top() + 1, face.width(), 22);
        text(p, second.isEmpty() ? QRectF(face.left(), face.top(), face.width(), 26) : top,
             Qt::AlignCenter, QString::fromUtf16(label.main), LatinFont(16, true), look.ink);
        if (!second.isEmpty())
            text(p, QRectF(face.left(), face.top() + 21, face.width(), 13), Qt::AlignCenter, second,
                 LatinFont(9), look.faintInk);
    }
    const QRect slash = keyRect(keys['/']);
    const QRect numLock(slash.left() - 44, slash.top(), slash.width(), slash.height());
    DrawKeyCap(p, numLock, look);
    text(p, KeyFace(numLock), Qt::AlignCenter, u"Num\nLock"_s, LatinFont(10), look.ink);
    const QRect enter = keyRect(keys[KeyboardModel::EnterKey]);
    DrawKeyCap(p, enter, look);
    text(p, KeyFace(enter).adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop, u"Enter\n↵"_s,
         LatinFont(11), look.ink);
}

// ---- radical charts ------------------------------------------------------

const WubiKeyRadicals* radicalsOf(int version, char16_t letter)
{
    for (const WubiKeyRadicals& key : WubiRadicals(version))
        if (key.key == letter) return &key;
    return nullptr;
}

// The cells below the key-name radical: the other radicals and the letter,
// as large as the key leaves room for (a key with few radicals gets large
// cells), never larger than the key-name radical; of two grids that give
// the same size the one with fewer rows.
struct RadicalGrid
{
    int columns;
    qreal cellWidth, cellHeight;
    int pixels; // glyph size
};

RadicalGrid radicalGrid(int cells, const QSizeF& area)
{
    constexpr int largest = 18;
    RadicalGrid best{1, area.width(), area.height(), 0};
    for (int columns = 1; columns <= cells; ++columns) {
        const int rows = (cells + columns - 1) / columns;
        const qreal w = area.width() / columns, h = area.height() / rows;
        const int pixels = qMin(largest, int(qMin(w, h)));
        if (pixels >= best.pixels) best = {columns, w, h, pixels};
    }
    return best;
}

// One key: the key-name radical large at the top left, the others in a grid
// below, the letter in the last cell. The band right of the large radical
// stays free: the keyboard writes typing-order digits there.
void radicalKey(QPainter& p, const QRect& r, char16_t letter, int version, const KeyLook& look)
{
    DrawKeyCap(p, r, look);
    const int x = r.left(), y = r.top();
    const QString name(QChar(letter - u'a' + u'A'));

    const WubiKeyRadicals* key = radicalsOf(version, letter);
    if (!key) { // z: no radicals of its own, it stands for any of them
        text(p, QRectF(x + 4, y + 4, r.width() - 8, 24), Qt::AlignLeft | Qt::AlignVCenter, u"Z"_s,
             LatinFont(20, true), look.ink);
        text(p, QRectF(x + 3, y + 30, r.width() - 6, 26), Qt::AlignCenter, u"学习键"_s,
             CjkFont(p, 13), look.faintInk);
        return;
    }
    const QString& radicals = key->radicals;
    text(p, QRectF(x + 3, y + 3, 25, 25), Qt::AlignCenter, radicals.left(1), CjkFont(p, 22),
         look.ink);
    // From below the large radical to the bottom of the key face.
    const QRectF area(x + 4, y + 28, r.width() - 8, KeyFace(r).bottom() - (y + 28));
    const int cells = int(radicals.size()); // the others and the letter
    const RadicalGrid grid = radicalGrid(cells, area.size());
    const auto cell = [&](int i) {
        return QRectF(area.left() + (i % grid.columns) * grid.cellWidth,
                      area.top() + (i / grid.columns) * grid.cellHeight, grid.cellWidth,
                      grid.cellHeight);
    };
    const QFont small = CjkFont(p, grid.pixels);
    for (int i = 1; i < cells; ++i)
        text(p, cell(i - 1), Qt::AlignCenter, radicals.mid(i, 1), small, look.ink);
    text(p, cell(cells - 1), Qt::AlignCenter, name, LatinFont(qMin(grid.pixels - 1, 14), true),
         look.ink);
}

void radicalChartHalf(QPainter& p, const KeyLook& look, int version)
{
    const KeyTable& keys = KeyboardModel::Keys(2);
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        radicalKey(p, keyRect(keys[letter]), letter, version, look);

    // The title in the free corner right of M.
    const QRect m = keyRect(keys['m']);
    const QRectF corner(m.right() + 10, m.top() + 4,
                        KeyboardModel::PictureSize(2).width() - m.right() - 16, m.height() - 8);
    text(p, QRectF(corner.left(), corner.top(), corner.width(), 24),
         Qt::AlignLeft | Qt::AlignVCenter, u"五笔字型"_s, CjkFont(p, 20, true), LegendInk);
    text(p, QRectF(corner.left(), corner.top() + 28, corner.width(), 18),
         Qt::AlignLeft | Qt::AlignVCenter, u"%1 版字根表"_s.arg(version), CjkFont(p, 14),
         LegendInk);
    text(p, QRectF(corner.left(), corner.top() + 50, corner.width(), 16),
         Qt::AlignLeft | Qt::AlignVCenter, u"Z 为学习键"_s, CjkFont(p, 12), LegendInk);
}

} // namespace

QImage DrawKeyboard(int scale)
{
    return twoStates(KeyboardModel::PictureSize(0), scale, mainKeyboardHalf);
}

QImage DrawKeypad(int scale)
{
    return twoStates(KeyboardModel::PictureSize(1), scale, keypadHalf);
}

QImage DrawRadicalChart(int version, int scale)
{
    return twoStates(
        KeyboardModel::PictureSize(version == 98 ? 3 : 2), scale,
        [version](QPainter& p, const KeyLook& look) { radicalChartHalf(p, look, version); });
}
