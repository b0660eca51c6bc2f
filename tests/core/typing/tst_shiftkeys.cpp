/*
 * Feeds made-up Shift key events to ShiftKeys and checks which sides it reports as held. Each data
 * row becomes a chain of press and release events, sent with only a keysym or only a key code
 * filled in, so that either one must be enough to tell the sides apart. State(true) and
 * State(false) are then compared: with false only the presses seen count, with true the left Shift
 * is expected when none is outstanding.
 */
#include "typing/shiftkeys.h"

#include <QKeyEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A Shift key event as X11 delivers it: keysym and key code.
QKeyEvent shiftEvent(QEvent::Type type, bool right, bool byKeysym)
{
    const quint32 keysym = byKeysym ? (right ? 0xffe2 : 0xffe1) : 0;
    const quint32 keycode = byKeysym ? 0 : (right ? 62 : 50);
    // The modifiers say nothing about the other side: in "L+ R+ L-" the release carries NoModifier
    // although the right Shift is still down, so the expected answer must come from the presses
    // seen.
    return QKeyEvent(type, Qt::Key_Shift,
                     type == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier, keycode, keysym,
                     0);
}

} // namespace

class TestShiftKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps: "L+" presses the left Shift, "R-" releases the right one.
    void followsPressesAndReleases_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("byKeysym");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("seen"); // held by the presses seen alone
        for (bool keysym : {true, false}) {
            const char* how = keysym ? "keysym" : "key code";
            QTest::addRow("right held, %s", how) << u"R+"_s << keysym << false << true << u"R"_s;
            QTest::addRow("left held, %s", how) << u"L+"_s << keysym << true << false << u"L"_s;
            QTest::addRow("both held, %s", how) << u"L+ R+"_s << keysym << true << true << u"LR"_s;
            QTest::addRow("right after left let go, %s", how)
                << u"L+ R+ L-"_s << keysym << false << true << u"R"_s;
            // Held again while the focus was elsewhere: the left one.
            QTest::addRow("pressed unseen, %s", how)
                << u"R+ R-"_s << keysym << true << false << QString();
        }
    }

    void followsPressesAndReleases()
    {
        QFETCH(QString, steps);
        QFETCH(bool, byKeysym);
        ShiftKeys keys;
        for (const QString& step : steps.split(u' ')) {
            // A step is two characters, side then direction; anything but R counts as left and
            // anything but + as a release.
            const QKeyEvent e = shiftEvent(step[1] == u'+' ? QEvent::KeyPress : QEvent::KeyRelease,
                                           step[0] == u'R', byKeysym);
            keys.KeyEvent(e);
        }
        const KeyState held = keys.State(true);
        QTEST(held.leftShift, "left");
        QTEST(held.rightShift, "right");
        QFETCH(QString, seen);
        QCOMPARE(keys.State(false).leftShift, seen.contains(u'L'));
        QCOMPARE(keys.State(false).rightShift, seen.contains(u'R'));
    }

    void otherKeysAreNoShift()
    {
        const QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0x61, 0, u"a"_s);
        QCOMPARE(ShiftKeys::SideOf(a), ShiftKeys::None);
        ShiftKeys keys;
        keys.KeyEvent(shiftEvent(QEvent::KeyPress, true, true));
        // An ordinary letter must not disturb the held side; Forget then drops it without a
        // release.
        keys.KeyEvent(a);
        QVERIFY(keys.State(false).rightShift);
        keys.Forget();
        QVERIFY(!keys.State(false).rightShift && !keys.State(false).leftShift);
    }
};

QTEST_GUILESS_MAIN(TestShiftKeys)
#include "tst_shiftkeys.moc"
