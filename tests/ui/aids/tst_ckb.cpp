// The virtual keyboard painted in a widget, checked pixel by pixel on the
// widget's grab: which keys are lit, the Shift keys, the Caps Lock mark, the
// order digits of a radical chart, wrong-key strikes and finger circles.

#include "aids/ckb.h"
#include "aids/keyboardmodel.h"
#include "common/fonts.h"
#include "res/artwork.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QColor ViewColour(58, 110, 165);
// The Caps Lock mark is compared with this exact colour, while the finger circles go through
// nearGreen(), which allows for blended edges.
const QRgb CircleGreen = qRgb(5, 212, 5);

// A stand-in for the typing view: a background surface with the static
// keyboard, repainted with the keyboard's dynamic parts on every paint.
class KeyboardView final : public QWidget
{
public:
    // The order matters: CKB::Setup paints the static parts into the background, so the image must
    // be filled and the model laid out first. Kind 0 is the main keyboard, 1 the keypad, 2 and 3
    // the Wubi 86 and 98 charts.
    explicit KeyboardView(int kind)
    {
        resize(700, 540);
        background = QImage(size(), QImage::Format_RGB32);
        background.fill(ViewColour);
        model.Setup(QRect(0, 0, 700, 540), kind, CKB::DigitWidth());
        ready = ckb.Setup(model, background);
    }

    // Runs paintEvent again on every call, so a test can change the model or the random source and
    // see the effect in the next grab.
    QImage Grab()
    {
        update();
        return grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    KeyboardModel model;
    CKB ckb;
    QImage background;
    bool ready = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Draw works on a copy, so lit keys and marks of one paint do not pile up in the
        // background and carry over into the next.
        QImage back = background.copy();
        ckb.Draw(back, background);
        QPainter(this).drawImage(0, 0, back);
    }
};

// The picture's pixel for a view pixel over it: top half or highlighted half.
QRgb pictureAt(const KeyboardView& view, QPoint at, bool highlighted)
{
    // One picture per kind, loaded on first use and then kept, because areaLooks calls this
    // function for every pixel.
    static QImage pictures[4];
    const int kind = view.model.Kind();
    const QStringView names[] = {Artwork::Keyboard, Artwork::Keypad, Artwork::Wubi86,
                                 Artwork::Wubi98};
    if (pictures[kind].isNull())
        pictures[kind] = QImage(Artwork::Path(names[kind])).convertToFormat(QImage::Format_RGB32);
    // The file holds two pictures of equal size, one above the other. Adding half the height moves
    // from a key's normal look to the same spot in its highlighted look.
    const int half = pictures[kind].height() / 2;
    const QPoint p = at - view.model.Origin();
    return pictures[kind].pixel(p.x(), p.y() + (highlighted ? half : 0));
}

enum class Look
{
    Normal,
    Lit
};

// Whether every pixel of the area shows the given half of the picture.
bool areaLooks(const KeyboardView& view, const QImage& shot, const QRect& area, Look look)
{
    // The match is exact, without tolerance, so one pixel of a strike, digit or mark inside the
    // area makes it fail. Callers choose areas clear of such marks.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shot.pixel(x, y) != pictureAt(view, {x, y}, look == Look::Lit)) return false;
    return true;
}

bool keyLooks(const KeyboardView& view, const QImage& shot, int code, Look look)
{
    // The outer two pixels on each side are left out, so the check judges the face of the key and
    // not its edge.
    return areaLooks(view, shot, view.model.KeyRect(code).adjusted(2, 2, -2, -2), look);
}

int countPixels(const QImage& shot, const QRect& area, const std::function<bool(QRgb)>& test)
{
    // The area must lie inside the shot. An empty rectangle gives 0, as the loops do not run.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(shot.pixel(x, y));
    return n;
}

bool nearGreen(QRgb c)
{
    // Accepts red and blue up to 44 and green from 171, which leaves room for smoothed edges
    // around (5, 212, 5).
    return qAbs(qRed(c) - 5) < 40 && qGreen(c) > 170 && qAbs(qBlue(c) - 5) < 40;
}

// Whether a green finger circle rings the point: the ring is green at four
// points, the centre is not.
bool circledAt(const QImage& shot, QPoint centre)
{
    const int r = KeyboardModel::CircleSize / 2;
    for (QPoint d : {QPoint(r, 0), QPoint(-r, 0), QPoint(0, r), QPoint(0, -r)})
        if (!nearGreen(shot.pixel(centre + d))) return false;
    // The centre must not be green, so a filled green disc does not pass for a ring.
    return !nearGreen(shot.pixel(centre));
}

QPoint fingerInView(const KeyboardView& view, int finger)
{
    // FingerCentre is relative to the picture of the hands and depends on the kind, so the place
    // of the hands in the view is added. Fingers are numbered from 0, and the space bar's two
    // thumbs are 4 and 5.
    return view.model.HandsRect().topLeft() +
           KeyboardModel::FingerCentre(view.model.Kind(), finger);
}

} // namespace

class TestCKB : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // As the programs do at start-up: "宋体" stands for an installed face.
    void initTestCase() { RegisterFontSubstitutions(); }

    void setupPaintsStaticParts()
    {
        KeyboardView view(0);
        QVERIFY(view.ready);
        const QRect picture = view.model.PictureRect();
        QCOMPARE(picture.topLeft(), QPoint(19, 0));
        // The normal half, unchanged, where no key is lit.
        const QImage shot = view.Grab();
        for (int code : {int('q'), int('a'), int(' '), KeyboardModel::EnterKey})
            QVERIFY(keyLooks(view, shot, code, Look::Normal));
        // The hands below it, over the view's colour.
        const QRect hands = view.model.HandsRect();
        QCOMPARE(hands.top(), 221 + 15);
        // The corner of the hands' rectangle still shows the view's colour, so the hands are
        // painted without a background of their own.
        QCOMPARE(shot.pixel(hands.topLeft() + QPoint(1, 1)), ViewColour.rgb());
        QVERIFY(shot.pixel(fingerInView(view, 2)) != ViewColour.rgb());

        KeyboardModel none;
        CKB ckb;
        QImage background(10, 10, QImage::Format_RGB32);
        background.fill(Qt::black);
        // With a model that was never set up, Setup returns false and must leave the image as it
        // was, here black.
        QVERIFY(!ckb.Setup(none, background));
        QCOMPARE(background.pixel(5, 5), qRgb(0, 0, 0));
    }

    // The keys, Shift and the Caps Lock mark for a character.
    void mainKeyboard_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift"); // -1 none
        QTest::addColumn<int>("finger");
        // A plain lower-case letter needs no Shift, so one key and one finger are marked.
        QTest::newRow("a") << u"a"_s << false << int('a') << -1 << 0;
        // Caps Lock turns a plain a into A, so Shift is needed to get the small letter. It is the
        // right one because the left little finger is busy with the key.
        QTest::newRow("a with Caps Lock")
            << u"a"_s << true << int('a') << KeyboardModel::RightShiftKey << 0;
        QTest::newRow("A with Caps Lock") << u"A"_s << true << int('A') << -1 << 0;
        // A key of the right hand takes the left Shift, so that the two keys fall to different
        // hands.
        QTest::newRow("P") << u"P"_s << false << int('P') << KeyboardModel::LeftShiftKey << 9;
        QTest::newRow("colon") << u":"_s << false << int(':') << KeyboardModel::LeftShiftKey << 9;
        QTest::newRow("exclamation mark")
            << u"!"_s << false << int('!') << KeyboardModel::RightShiftKey << 0;
        QTest::newRow("Enter") << u"\r"_s << false << KeyboardModel::EnterKey << -1 << 9;
    }

    void mainKeyboard()
    {
        QFETCH(QString, target);
        QFETCH(bool, capsLock);
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, finger);
        KeyboardView view(0);
        QVERIFY(view.ready);
        view.model.SetTarget(target, true, capsLock);
        const QImage shot = view.Grab();

        if (key == KeyboardModel::EnterKey) { // its rectangle covers part of ]
            const QRect enter = view.model.KeyRect(key);
            // KeyRect for Enter is a single rectangle around an L-shaped key. This takes just the
            // foot, from the row of the quote key down, where no other key shares the area.
            const QRect foot(enter.left(), view.model.KeyRect('\'').top(), enter.width(), 43);
            QVERIFY(areaLooks(view, shot, foot.adjusted(2, 2, -2, -2), Look::Lit));
        } else {
            QVERIFY(keyLooks(view, shot, key, Look::Lit));
        }
        // Both Shift keys are checked in each row. With shift at -1 neither matches, so both must
        // look normal.
        for (int s : {KeyboardModel::LeftShiftKey, KeyboardModel::RightShiftKey})
            QVERIFY2(keyLooks(view, shot, s, s == shift ? Look::Lit : Look::Normal),
                     qPrintable(QString::number(s)));
        // Neighbours stay grey; Enter's rectangle reaches over ], which stays.
        for (int other : {'s', ']', '\'', 'o'})
            if (other != key) QVERIFY(keyLooks(view, shot, other, Look::Normal));

        const QRect caps = view.model.KeyRect(KeyboardModel::CapsLockKey);
        // The mark is a solid 12 x 12 square near the key's lower right corner, which makes 12 *
        // 12 = 144 pixels of the exact green, or none without Caps Lock.
        const QRect mark(caps.right() - 16, caps.bottom() - 16, 12, 12);
        const int markPixels = countPixels(shot, mark, [](QRgb c) { return c == CircleGreen; });
        QCOMPARE(markPixels, capsLock ? 144 : 0);

        QVERIFY(circledAt(shot, fingerInView(view, finger)));
        if (shift >= 0) {
            // The left Shift belongs to finger 0 and the right one to finger 9.
            const int shiftFinger = shift == KeyboardModel::LeftShiftKey ? 0 : 9;
            QVERIFY(circledAt(shot, fingerInView(view, shiftFinger)));
        }
        // Counting over all ten fingers also catches a circle on a finger that should have none.
        int circles = 0;
        for (int f = 0; f < 10; ++f)
            circles += circledAt(shot, fingerInView(view, f));
        // Two circles are due when Shift has a finger of its own, otherwise one. For P that is
        // finger 9 for the key and finger 0 for the left Shift.
        QCOMPARE(circles,
                 shift >= 0 && finger != (shift == KeyboardModel::LeftShiftKey ? 0 : 9) ? 2 : 1);
    }

    void enterKeepsBracketGrey()
    {
        KeyboardView view(0);
        view.model.SetTarget(u"\r", true, false);
        const QImage shot = view.Grab();
        const QRect enter = view.model.KeyRect(KeyboardModel::EnterKey);
        const QRect bracket = view.model.KeyRect(']');
        // The arm right of ] and the foot are lit; ] itself is not.
        for (QPoint p : {QPoint(enter.right() - 10, enter.top() + 10),
                         QPoint(enter.left() + 10, enter.bottom() - 10)})
            QCOMPARE(shot.pixel(p), pictureAt(view, p, true));
        QVERIFY(keyLooks(view, shot, ']', Look::Normal));
        // This point lies in both rectangles. It must stay normal, so lighting Enter by its whole
        // rectangle would fail here.
        const QPoint overlap(bracket.right() - 5, bracket.center().y());
        QVERIFY(enter.contains(overlap));
        QCOMPARE(shot.pixel(overlap), pictureAt(view, overlap, false));
    }

    void wrongKeysStruckThrough()
    {
        KeyboardView view(0);
        // The strike passes through the middle of the key, so one red pixel in a 5 x 5 box there
        // is enough. QRect::right() is left + width - 1, hence the + 1: left 10 and width 40 give
        // (10 + 49 + 1) / 2 = 30.
        const auto redOn = [&](const QImage& shot, int code) {
            const QRect r = view.model.KeyRect(code);
            const QPoint mid((r.left() + r.right() + 1) / 2, (r.top() + r.bottom() + 1) / 2);
            return countPixels(shot, QRect(mid - QPoint(2, 2), QSize(5, 5)), [](QRgb c) {
                       return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90;
                   }) > 0;
        };

        view.model.SetTarget(u"a", true, false);
        view.model.KeyTyped(u's', false, false);
        QImage shot = view.Grab();
        QVERIFY(redOn(shot, 's'));
        QVERIFY(!redOn(shot, 'a'));
        QVERIFY(!redOn(shot, KeyboardModel::LeftShiftKey));

        // The key is the right one but the character is not, because of Shift. Both the key and
        // the Shift that was held are struck.
        view.model.KeyTyped(u'A', true, false); // A with the left Shift held
        shot = view.Grab();
        QVERIFY(redOn(shot, 'a'));
        QVERIFY(redOn(shot, KeyboardModel::LeftShiftKey));
        // The strike on s from the previous keystroke is gone: the marks show the latest key
        // typed.
        QVERIFY(!redOn(shot, 's'));

        // Without marks nothing is struck.
        view.model.SetTarget(u"a", false, false);
        // The second argument of SetTarget was false this time, so the same wrong key as before
        // leaves no trace.
        view.model.KeyTyped(u's', false, false);
        QVERIFY(!redOn(view.Grab(), 's'));
    }

    void spaceOnEitherThumb()
    {
        KeyboardView view(0);
        view.model.SetTarget(u" ", true, false);
        // Replaces chance with a chosen value. The lambda captures it by reference, so assigning
        // to it later changes what the next paint gets.
        quint32 next = 0;
        view.ckb.SetRandomSource([&next] { return next; });
        QImage shot = view.Grab();
        QVERIFY(keyLooks(view, shot, ' ', Look::Lit));
        QVERIFY(circledAt(shot, fingerInView(view, 5)));
        QVERIFY(!circledAt(shot, fingerInView(view, 4)));
        // The target stays the same, and still the circle moves from finger 5 to finger 4: the
        // thumb is chosen anew at each paint.
        next = 7;
        shot = view.Grab();
        QVERIFY(circledAt(shot, fingerInView(view, 4)));
        QVERIFY(!circledAt(shot, fingerInView(view, 5)));
    }

    void keypadZeroOnRightThumb()
    {
        KeyboardView view(1);
        QVERIFY(view.ready);
        view.model.SetTarget(u"0", true, false);
        const QImage shot = view.Grab();
        QVERIFY(keyLooks(view, shot, '0', Look::Lit));
        QVERIFY(keyLooks(view, shot, '.', Look::Normal));
        QCOMPARE(view.model.HandsRect().size(), QSize(190, 279));
        // No random source is set here, as the keypad's zero has a fixed finger, unlike the space
        // bar.
        QVERIFY(circledAt(shot, fingerInView(view, 5)));
    }

    // Order digits on a radical chart: g g l l puts 1 and 2 on G, 3 and 4 on
    // L; a one-letter code has no digit; a fifth letter is not shown.
    void radicalChartDigits_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lit");
        QTest::addColumn<QList<int>>("gDigits"); // digit slots with white on G
        QTest::addColumn<QList<int>>("lDigits");
        QTest::newRow("ggll, Wubi 86")
            << 2 << u"ggll"_s << u"gl"_s << QList<int>{0, 1} << QList<int>{2, 3};
        QTest::newRow("ggll, Wubi 98")
            << 3 << u"ggll"_s << u"gl"_s << QList<int>{0, 1} << QList<int>{2, 3};
        // The key is lit but carries no digit, since a single letter has no order to show.
        QTest::newRow("one letter") << 2 << u"g"_s << u"g"_s << QList<int>{} << QList<int>{};
        // Slots count from 0, so G as first letter has slot 0 and L as second has slot 1. The
        // fifth letter, h, must not even be lit.
        QTest::newRow("five letters")
            << 2 << u"glkjh"_s << u"glkj"_s << QList<int>{0} << QList<int>{1};
    }

    void radicalChartDigits()
    {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(QString, lit);
        QFETCH(QList<int>, gDigits);
        QFETCH(QList<int>, lDigits);
        KeyboardView view(kind);
        QVERIFY(view.ready);
        view.model.SetTarget(code, false, false);
        const QImage shot = view.Grab();
        // Besides the letters of the codes this covers a, which is in none of them and must stay
        // normal.
        for (char c : {'g', 'l', 'k', 'j', 'h', 'a'}) {
            const QRect r = view.model.KeyRect(c);
            // Below the digit band the key shows the half it should.
            const QRect body(r.left() + 3, r.top() + 26, r.width() - 6, r.height() - 29);
            QVERIFY2(areaLooks(view, shot, body,
                               lit.contains(QLatin1Char(c)) ? Look::Lit : Look::Normal),
                     qPrintable(QString(QLatin1Char(c))));
        }
        // The digit cells start 26 pixels from the key's left edge. At a width of 8, the third
        // digit, slot 2, would begin at 26 + 2 * 8 = 42.
        const int w = CKB::DigitWidth();
        QVERIFY2(w >= 6 && w <= 9, qPrintable(QString::number(w))); // four digits fit a key
        for (const auto& [key, slots] : {std::pair{'g', gDigits}, std::pair{'l', lDigits}}) {
            const QRect r = view.model.KeyRect(key);
            for (int slot = 0; slot < 4; ++slot) {
                // White pixels written over the key.
                const bool isLit = lit.contains(QLatin1Char(key));
                // A pixel counts if it is close to white and also differs from the picture. The
                // second condition keeps white that belongs to the key's own artwork from passing
                // for a digit.
                int written = 0;
                const QRect cell =
                    QRect(r.left() + 26 + slot * w, r.top() + 4, w, 16).intersected(r);
                for (int y = cell.top(); y <= cell.bottom(); ++y)
                    for (int x = cell.left(); x <= cell.right(); ++x)
                        written += shot.pixel(x, y) != pictureAt(view, {x, y}, isLit) &&
                                   qRed(shot.pixel(x, y)) > 200 && qBlue(shot.pixel(x, y)) > 200;
                // A few stray pixels are tolerated. The comparison below fails on a missing digit
                // as well as on an extra one.
                const bool drawn = written > 4;
                QVERIFY2(drawn == slots.contains(slot),
                         qPrintable(u"%1 slot %2"_s.arg(QLatin1Char(key)).arg(slot)));
            }
        }
    }

    void clearRestoresTheNormalPicture()
    {
        KeyboardView view(0);
        // Sets up a lit key, the Caps Lock mark, finger circles and a wrong key all at once, so
        // that Clear has each kind of mark to remove.
        view.model.SetTarget(u"A", true, true);
        view.model.KeyTyped(u's', false, true);
        view.model.Clear();
        const QImage shot = view.Grab();
        // Compares the whole view and not single keys, so anything left over anywhere would show.
        QCOMPARE(shot, view.background);
    }

    // On a high-density surface the keyboard is painted from the 2x
    // pictures at the same logical places.
    void highDensityBackground()
    {
        KeyboardModel model;
        model.Setup(QRect(0, 0, 700, 540), 0, CKB::DigitWidth());
        QImage background(QSize(700, 540) * 2, QImage::Format_RGB32);
        // Has to be set before Setup, which paints into this image. The model keeps working in
        // logical pixels, 700 x 540, while the image has 1400 x 1080.
        background.setDevicePixelRatio(2);
        background.fill(ViewColour);
        CKB ckb;
        QVERIFY(ckb.Setup(model, background));
        model.SetTarget(u"j", true, false);
        QImage back = background.copy();
        ckb.Draw(back, background);
        const QImage big =
            QImage(Artwork::Path(Artwork::Keyboard, 2)).convertToFormat(QImage::Format_RGB32);
        const QRect j = model.KeyRect('j');
        // QImage::pixel counts device pixels, so logical positions are doubled, for the view and
        // for the 2x picture alike.
        const QPoint inView = (j.center()) * 2;
        const QPoint inPicture = (j.center() - model.Origin()) * 2;
        QCOMPARE(back.pixel(inView), big.pixel(inPicture + QPoint(0, big.height() / 2)));
        // The same point of the background keeps the normal look, which shows that Draw lit the
        // key in the copy alone.
        QCOMPARE(background.pixel(inView), big.pixel(inPicture));
    }
};

QTEST_MAIN(TestCKB)
#include "tst_ckb.moc"
