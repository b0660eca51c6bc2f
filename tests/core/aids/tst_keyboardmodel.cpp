#include "aids/keyboardmodel.h"

#include <QTest>
#include <map>

using namespace Qt::StringLiterals;

namespace {

const QRect Area(0, 100, 885, 560);
constexpr int DigitWidth = 9;

KeyboardModel setUp(int kind)
{
    KeyboardModel kb;
    kb.Setup(Area, kind, DigitWidth);
    return kb;
}

QString targetsOf(const KeyboardModel& kb)
{
    QString s;
    for (int i = 0; i < kb.TargetCount(); ++i)
        s += QChar(kb.TargetKey(i));
    return s;
}

QList<KeyboardDrawOp> opsOf(const KeyboardModel& kb, KeyboardDrawOp::Kind kind, quint32 random = 1)
{
    QList<KeyboardDrawOp> ops;
    for (const KeyboardDrawOp& op : kb.Draw(random))
        if (op.kind == kind) ops << op;
    return ops;
}

QLine strikeOf(const QRect& key)
{
    const int right = key.x() + key.width();
    const int bottom = key.y() + key.height();
    return QLine(right - 5, key.y() + 5, key.x() + 5, bottom - 5);
}

} // namespace

class TestKeyboardModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setupGeometry_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<QRect>("hands");
        QTest::newRow("main keyboard")
            << 0 << QRect(112, 100, 661, 221) << QRect(199, 336, 486, 279);
        QTest::newRow("keypad") << 1 << QRect(354, 100, 177, 221) << QRect(347, 336, 190, 279);
        QTest::newRow("Wubi 86 chart") << 2 << QRect(112, 100, 661, 229) << QRect();
        QTest::newRow("Wubi 98 chart") << 3 << QRect(112, 100, 661, 229) << QRect();
    }
    void setupGeometry()
    {
        QFETCH(int, kind);
        KeyboardModel kb;
        QVERIFY(kb.Setup(Area, kind, DigitWidth));
        QTEST(kb.PictureRect(), "picture");
        QTEST(kb.HandsRect(), "hands");
        QCOMPARE(kb.Kind(), kind);
    }

    void setupRefusesOtherKinds()
    {
        KeyboardModel kb;
        QVERIFY(!kb.Setup(Area, -1, DigitWidth));
        QVERIFY(!kb.Setup(Area, 4, DigitWidth));
        kb.SetTarget(u"a", true, false);
        QCOMPARE(kb.TargetCount(), 0);
        QVERIFY(kb.Draw(0).isEmpty());
    }

    void tables_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("keys"); // character codes with a key
        QTest::newRow("main keyboard") << 0 << 100;
        QTest::newRow("keypad") << 1 << 16;
        QTest::newRow("radical chart") << 2 << 52;
    }
    void tables()
    {
        // Every key lies inside the picture's top half, keys of different
        // places never overlap (but Enter's box over the ] key), and fingers
        // agree with hands.
        QFETCH(int, kind);
        const KeyTable& t = KeyboardModel::Keys(kind);
        const QSize picture = KeyboardModel::PictureSize(kind);
        int keys = 0;
        for (int a = 0; a < 256; ++a) {
            if (!t[a].HasKey()) continue;
            ++keys;
            const QRect ra(t[a].x, t[a].y, t[a].w, t[a].h);
            QVERIFY2(QRect(0, 0, picture.width(), picture.height() / 2).contains(ra),
                     qPrintable(QString::number(a)));
            if (t[a].hand == 1) QVERIFY(t[a].finger <= 3);
            if (t[a].hand == 0) QVERIFY(t[a].finger >= 6);
            for (int b = a + 1; b < 256; ++b) {
                if (!t[b].HasKey()) continue;
                const QRect rb(t[b].x, t[b].y, t[b].w, t[b].h);
                if (ra == rb) continue; // the two characters of one key
                const bool enterAndBracket =
                    kind == 0 && a == KeyboardModel::EnterKey && (b == ']' || b == '}');
                QVERIFY2(enterAndBracket || !ra.intersects(rb),
                         qPrintable(u"%1 and %2"_s.arg(a).arg(b)));
            }
        }
        QTEST(keys, "keys");
    }

    void mainKeyboardRecords()
    {
        const KeyTable& t = KeyboardModel::Keys(0);
        QCOMPARE(QRect(t['`'].x, t['`'].y, t['`'].w, t['`'].h), QRect(1, 1, 43, 43));
        QCOMPARE(QRect(t['|'].x, t['|'].y, t['|'].w, t['|'].h), QRect(573, 1, 43, 43));
        QCOMPARE(QRect(t['q'].x, t['q'].y, 43, 43), QRect(67, 45, 43, 43));
        QCOMPARE(QRect(t['\''].x, t['\''].y, 43, 43), QRect(516, 89, 43, 43));
        QCOMPARE(QRect(t['/'].x, t['/'].y, 43, 43), QRect(507, 133, 43, 43));
        QCOMPARE(QRect(t[13].x, t[13].y, t[13].w, t[13].h), QRect(560, 45, 100, 87));
        QCOMPARE(QRect(t[32].x, t[32].y, t[32].w, t[32].h), QRect(189, 177, 283, 43));
        QCOMPARE(QRect(t[161].x, t[161].y, t[161].w, t[161].h), QRect(551, 133, 109, 43));
        // Fingers and hands as typists learn them.
        const std::map<char, std::pair<int, int>> fingers = {
            {'1', {0, 1}}, {'5', {3, 1}}, {'6', {6, 0}}, {'=', {9, 0}},
            {'t', {3, 1}}, {'y', {6, 0}}, {'g', {3, 1}}, {'h', {6, 0}},
            {'b', {3, 1}}, {'n', {6, 0}}, {'/', {9, 0}}, {'k', {7, 0}},
        };
        for (const auto& [c, fh] : fingers) {
            QCOMPARE(int(t[quint8(c)].finger), fh.first);
            QCOMPARE(int(t[quint8(c)].hand), fh.second);
        }
        QCOMPARE(int(t['A'].shifted), 1);
        QCOMPARE(int(t['a'].shifted), 0);
        QCOMPARE(int(t[32].finger), 4);
        QCOMPARE(int(t[32].hand), 255);
    }

    void mainTargets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capsLock");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("capsMark");
        QTest::addColumn<QString>("sameKeyAs");

        QTest::newRow("a") << u"a"_s << false << u"a"_s << -1 << false << u"A"_s;
        QTest::newRow("a with Caps Lock") << u"a"_s << true << u"a"_s << 161 << true << u"A"_s;
        QTest::newRow("A") << u"A"_s << false << u"A"_s << 161 << false << u"a"_s;
        QTest::newRow("A with Caps Lock") << u"A"_s << true << u"A"_s << -1 << true << u"a"_s;
        QTest::newRow("P") << u"P"_s << false << u"P"_s << 160 << false << u"p"_s;
        QTest::newRow("colon") << u":"_s << false << u":"_s << 160 << false << u";"_s;
        QTest::newRow("exclamation mark") << u"!"_s << false << u"!"_s << 161 << false << u"1"_s;
        QTest::newRow("Caps Lock does not shift digits")
            << u"1"_s << true << u"1"_s << -1 << true << u"!"_s;
        QTest::newRow("first character of a longer text")
            << u"kw"_s << false << u"k"_s << -1 << false << u"K"_s;
        QTest::newRow("Enter") << u"\r"_s << false << u"\r"_s << -1 << false << u"\r"_s;
        QTest::newRow("no key") << u"\u00e9"_s << false << QString() << -1 << false << QString();
        QTest::newRow("nothing") << QString() << true << QString() << -1 << false << QString();
    }
    void mainTargets()
    {
        QFETCH(QString, text);
        QFETCH(bool, capsLock);
        QFETCH(QString, sameKeyAs);
        KeyboardModel kb = setUp(0);
        kb.SetTarget(text, true, capsLock);
        QTEST(targetsOf(kb), "targets");
        QTEST(kb.TargetShift(), "shift");
        QTEST(kb.CapsMark() >= 0, "capsMark");
        if (!sameKeyAs.isEmpty())
            QCOMPARE(kb.KeyRect(kb.TargetKey(0)), kb.KeyRect(sameKeyAs[0].unicode()));

        // What gets drawn: the key (and Shift) from the highlight image.
        const QList<KeyboardDrawOp> copies = opsOf(kb, KeyboardDrawOp::CopyHighlight);
        QCOMPARE(copies.size(), kb.TargetCount() + (kb.TargetShift() >= 0 ? 1 : 0));
        for (const KeyboardDrawOp& op : copies) {
            QCOMPARE(op.to, op.from.topLeft() + kb.Origin());
            QVERIFY(op.from.width() > 0);
        }
        QCOMPARE(opsOf(kb, KeyboardDrawOp::FillCapsMark).size(), kb.CapsMark() >= 0 ? 1 : 0);
    }

    void capsMarkPlace()
    {
        KeyboardModel kb = setUp(0);
        kb.SetTarget(u"x", true, true);
        const QList<KeyboardDrawOp> ops = opsOf(kb, KeyboardDrawOp::FillCapsMark);
        QCOMPARE(ops.size(), 1);
        QCOMPARE(ops[0].from, QRect(170, 215, 12, 12)); // 5 pixels inside the key's bottom right
    }

    void enterKeepsBracketGrey()
    {
        KeyboardModel kb = setUp(0);
        kb.SetTarget(u"\r", true, false);
        const KeyboardDrawing ops = kb.Draw(1);
        QVERIFY(ops.size() >= 2);
        QCOMPARE(ops[0].kind, KeyboardDrawOp::CopyHighlight);
        QCOMPARE(ops[0].from, QRect(560, 45, 100, 87));
        QCOMPARE(ops[1].kind, KeyboardDrawOp::CopyBackground);
        QCOMPARE(ops[1].from, kb.KeyRect(']'));
        QCOMPARE(ops[1].to, kb.KeyRect(']').topLeft());
    }

    void wrongKeyMarks_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leftShift");
        QTest::addColumn<bool>("rightShift");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QString>("struck"); // keys struck through

        QTest::newRow("s for a") << u"a"_s << u"s"_s << false << false << true << u"s"_s;
        QTest::newRow("A with left Shift for a")
            << u"a"_s << u"A"_s << true << false << true << u"A\u00a0"_s;
        QTest::newRow("right Shift where it is wanted")
            << u"A"_s << u"S"_s << false << true << true << u"S"_s;
        QTest::newRow("no marks in Wubi basic practice")
            << u"a"_s << u"s"_s << false << false << false << QString();
        QTest::newRow("character without a key")
            << u"a"_s << u"中"_s << false << false << true << QString();
    }
    void wrongKeyMarks()
    {
        QFETCH(QString, target);
        QFETCH(QString, typed);
        QFETCH(bool, leftShift);
        QFETCH(bool, rightShift);
        QFETCH(bool, marks);
        QFETCH(QString, struck);
        KeyboardModel kb = setUp(0);
        kb.SetTarget(target, marks, false);
        kb.KeyTyped(typed[0].unicode(), leftShift, rightShift);
        QList<QLine> expected;
        for (QChar c : struck)
            expected << strikeOf(kb.KeyRect(c.unicode()));
        QList<QLine> lines;
        for (const KeyboardDrawOp& op : opsOf(kb, KeyboardDrawOp::Strike))
            lines << op.line;
        QCOMPARE(lines, expected);

        // The next target and Clear take the marks away.
        kb.SetTarget(target, marks, false);
        QVERIFY(opsOf(kb, KeyboardDrawOp::Strike).isEmpty());
        kb.KeyTyped(typed[0].unicode(), leftShift, rightShift);
        kb.Clear();
        QVERIFY(kb.Draw(0).isEmpty());
    }

    void radicalChart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<int>("digits");

        QTest::newRow("g g l l") << u"ggll"_s << u"ggll"_s << 4;
        QTest::newRow("one letter: no digits") << u"g"_s << u"g"_s << 0;
        QTest::newRow("five letters: the first four") << u"abcde"_s << u"abcd"_s << 4;
        QTest::newRow("characters without a key are skipped") << u"a1 b"_s << u"ab"_s << 2;
        QTest::newRow("capitals have the same keys") << u"KHLG"_s << u"KHLG"_s << 4;
    }
    void radicalChart()
    {
        QFETCH(QString, code);
        QFETCH(int, digits);
        KeyboardModel kb = setUp(2);
        kb.SetTarget(code, true, true);
        QTEST(targetsOf(kb), "targets");
        QCOMPARE(kb.CapsMark(), -1);
        QCOMPARE(kb.TargetShift(), -1);
        const QList<KeyboardDrawOp> ops = opsOf(kb, KeyboardDrawOp::Digit);
        QCOMPARE(ops.size(), digits);
        for (int i = 0; i < ops.size(); ++i) {
            const QRect key = kb.KeyRect(kb.TargetKey(i));
            QCOMPARE(ops[i].digit, char16_t(u'1' + i));
            QCOMPARE(ops[i].to, QPoint(key.x() + 26 + i * DigitWidth, key.y() + 4));
        }
        QVERIFY(opsOf(kb, KeyboardDrawOp::FingerCircle).isEmpty());
    }

    void radicalDigitsSideBySide()
    {
        KeyboardModel kb = setUp(3);
        kb.SetTarget(u"ggll", false, false);
        const QList<KeyboardDrawOp> ops = opsOf(kb, KeyboardDrawOp::Digit);
        const QRect g = kb.KeyRect('g');
        QCOMPARE(g, QRect(112 + 34 + 66 * 4, 100 + 77, 65, 75));
        QCOMPARE(ops[0].to, QPoint(g.x() + 26, g.y() + 4));
        QCOMPARE(ops[1].to, QPoint(g.x() + 26 + DigitWidth, g.y() + 4));
        const QRect l = kb.KeyRect('l');
        QCOMPARE(ops[2].to, QPoint(l.x() + 26 + 2 * DigitWidth, l.y() + 4));
        QCOMPARE(ops[3].to, QPoint(l.x() + 26 + 3 * DigitWidth, l.y() + 4));
    }

    void fingerCircles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("random");
        QTest::addColumn<QList<QPoint>>("centres"); // relative to the hands picture

        QTest::newRow("f: left index") << 0 << u"f"_s << 0u << QList<QPoint>{{153, 28}};
        QTest::newRow("space, odd: left thumb") << 0 << u" "_s << 1u << QList<QPoint>{{182, 107}};
        QTest::newRow("space, even: right thumb") << 0 << u" "_s << 2u << QList<QPoint>{{305, 107}};
        QTest::newRow("P: right little and left Shift")
            << 0 << u"P"_s << 0u << QList<QPoint>{{480, 63}, {7, 63}};
        QTest::newRow("keypad 0: right thumb") << 1 << u"0"_s << 0u << QList<QPoint>{{8, 109}};
        QTest::newRow("keypad +: right little") << 1 << u"+"_s << 0u << QList<QPoint>{{184, 62}};
        QTest::newRow("keypad Enter") << 1 << u"\r"_s << 0u << QList<QPoint>{{184, 62}};
        QTest::newRow("keypad: no key for a letter") << 1 << u"a"_s << 0u << QList<QPoint>{};
    }
    void fingerCircles()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(quint32, random);
        QFETCH(QList<QPoint>, centres);
        KeyboardModel kb = setUp(kind);
        kb.SetTarget(text, true, false);
        const QRect hands = kb.HandsRect();
        QList<QPoint> expected;
        for (const QPoint& c : centres)
            expected << hands.topLeft() + c;
        QList<QPoint> drawn;
        for (const KeyboardDrawOp& op : opsOf(kb, KeyboardDrawOp::FingerCircle, random))
            drawn << op.to;
        QCOMPARE(drawn, expected);
    }
};

QTEST_GUILESS_MAIN(TestKeyboardModel)
#include "tst_keyboardmodel.moc"
