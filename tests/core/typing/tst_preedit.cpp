/*
 * Checks the text an input method is still composing and what happens once it is committed.
 * Preedit takes the text and attributes through Set, Place turns them into character edges along
 * the caret's row, and CaretIn finds the caret among those edges. Committed text goes through
 * TypeCommittedText into a TypingRun, whose outcomes a FakeHost then plays. Lesson ties the run,
 * host, clock and metrics together for the tests that need a loaded text.
 */
#include "lessons/lessoncategory.h"
#include "support/fakehost.h"
#include "typing/fixedcharmetrics.h"
#include "typing/preedit.h"
#include "typing/typingrun.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Attr = QInputMethodEvent::Attribute;

QTextCharFormat underlined()
{
    QTextCharFormat f;
    f.setUnderlineStyle(QTextCharFormat::DashUnderline);
    return f;
}

// A Chinese test lesson over one page, letters 8 pixels and others 16.
struct Lesson
{
    // The run and its layout hold the addresses of the members declared above run. Members are
    // destroyed in reverse order, so run goes first and those addresses stay valid for as long as
    // it lives. For the same reason a Lesson has to stay where it was built.
    FixedCharMetrics metrics{8, 16, 16};
    FakeHost host;
    FakeClock clock;
    TypingRun run{&host, &clock};

    explicit Lesson(const QString& text)
    {
        // Metrics come before fonts, and fonts and view before the text, so the layout can measure
        // and knows its width when the text arrives. If LoadText returns false, nothing is placed.
        run.Layout().SetMetrics(&metrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.ApplyViewMode(PageLayout::SingleLine, QSize(600, 400), -1);
        if (run.LoadText(text)) (void)run.PlaceAfterLoad(false, 0, 0);
    }
    // Commits text and acts on what the run asks, as the view does.
    void commit(const QString& text)
    {
        // The whole text has gone through TypeCommittedText before the first outcome is played, so
        // a dialog opened by an outcome cannot change how the rest of the same commit was judged.
        for (const RunOutcome& o : TypeCommittedText(run, text))
            host.Play(run, o);
    }
    QString typed() const
    {
        // Gathers what was typed, right or wrong, from the start of the run up to the caret.
        QString s;
        for (qsizetype i = run.RunStart(); i < run.Caret(); ++i)
            s += QChar(run.Cells()[i].typed);
        return s;
    }
};

} // namespace

class TestPreedit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takesTheInputMethodsAttributes()
    {
        Preedit p;
        QTextCharFormat highlight;
        highlight.setBackground(Qt::blue);
        // The second format overlaps the first and wins; the third reaches
        // past the text and is clipped.
        p.Set(u"wwna"_s, {Attr(QInputMethodEvent::TextFormat, 0, 4, underlined()),
                          Attr(QInputMethodEvent::TextFormat, 2, 1, highlight),
                          Attr(QInputMethodEvent::TextFormat, 3, 9, highlight),
                          Attr(QInputMethodEvent::Cursor, 2, 1, {})});
        QCOMPARE(p.Text(), u"wwna"_s);
        QCOMPARE(p.CursorPosition(), 2);
        QVERIFY(p.CursorVisible());
        bool has = false;
        QCOMPARE(p.FormatAt(1, &has).underlineStyle(), QTextCharFormat::DashUnderline);
        QVERIFY(has);
        QCOMPARE(p.FormatAt(2).background().color(), QColor(Qt::blue));
        QCOMPARE(p.FormatAt(3).background().color(), QColor(Qt::blue));
        // has is still true from position 1, so this also shows that FormatAt writes false where
        // there is no format.
        p.FormatAt(4, &has);
        QVERIFY(!has);

        // Without a cursor attribute the cursor follows the text; a hidden
        // one and one out of range are kept within it.
        p.Set(u"zhong"_s, {});
        QCOMPARE(p.CursorPosition(), 5);
        // The start of 7 is cut to the text's length of 2, and the attribute's length of 0 hides
        // the cursor. Set replaces everything from the call before, which is why position 0 has no
        // format below.
        p.Set(u"zh"_s, {Attr(QInputMethodEvent::Cursor, 7, 0, {})});
        QCOMPARE(p.CursorPosition(), 2);
        QVERIFY(!p.CursorVisible());
        p.FormatAt(0, &has);
        QVERIFY(!has);

        p.Set({}, {});
        QVERIFY(p.IsEmpty());
    }

    void placesAtTheCaretWithinTheRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretX");
        QTest::addColumn<int>("charExtra");
        QTest::addColumn<QList<int>>("edges");
        QTest::addColumn<bool>("shifted");
        // Text from 30 to 200; letters 8, other characters 16.
        QTest::newRow("at the caret") << u"ww"_s << 100 << 0 << QList<int>{100, 108, 116} << false;
        // The extra is added after each character: 100 + 8 + 2 = 110, then 110 + 16 + 2 = 128.
        QTest::newRow("char extra as cells")
            << u"w中"_s << 100 << 2 << QList<int>{100, 110, 128} << false;
        // 168 + 4 * 8 = 200 ends exactly at the edge, which still counts as fitting.
        QTest::newRow("up to the edge")
            << u"wwww"_s << 168 << 0 << QList<int>{168, 176, 184, 192, 200} << false;
        // From 180 the text would end at 212, so it moves 12 pixels left, to 168.
        QTest::newRow("moves left at the edge")
            << u"wwww"_s << 180 << 0 << QList<int>{168, 176, 184, 192, 200} << true;
        // Thirty letters need 240 pixels and the row has 170, so the text starts at 30 and runs
        // past the right edge to 270. The empty list tells the test to check the two ends only.
        QTest::newRow("wider than the row starts at its left")
            << QString(30, u'a') << 100 << 0 << QList<int>() << true;
    }
    void placesAtTheCaretWithinTheRow()
    {
        QFETCH(QString, text);
        QFETCH(int, caretX);
        QFETCH(int, charExtra);
        QFETCH(QList<int>, edges);
        QFETCH(bool, shifted);
        const FixedCharMetrics metrics(8, 16, 16);
        Preedit p;
        p.Set(text, {});
        const QRect caret(caretX, 60, 2, 20);
        const Preedit::Placement place = p.Place(caret, 30, 200, charExtra, metrics);
        QCOMPARE(place.top, 60);
        QCOMPARE(place.height, 20);
        QCOMPARE(place.shifted, shifted);
        // One edge before each character and one after the last, so the cursor has an entry even
        // at the end of the text.
        QCOMPARE(place.x.size(), size_t(text.size()) + 1);
        if (edges.isEmpty()) {
            QCOMPARE(place.Left(), 30);
            QCOMPARE(place.Right(), 30 + 8 * int(text.size()));
        } else {
            QCOMPARE(QList<int>(place.x.begin(), place.x.end()), edges);
        }
        // The caret stands at the cursor, the end here.
        QCOMPARE(p.CaretIn(place, caret), QRect(place.Right(), 60, 2, 20));
    }

    void caretFollowsTheCursorOrHides()
    {
        const FixedCharMetrics metrics(8, 16, 16);
        Preedit p;
        const QRect caret(100, 60, 2, 20);
        // With nothing composed, the caret comes back unchanged.
        QCOMPARE(p.CaretIn(p.Place(caret, 30, 200, 0, metrics), caret), caret);
        p.Set(u"zhong"_s, {Attr(QInputMethodEvent::Cursor, 1, 1, {})});
        // The cursor stands after one letter, 100 + 8, and keeps the caret's width and height.
        QCOMPARE(p.CaretIn(p.Place(caret, 30, 200, 0, metrics), caret), QRect(108, 60, 2, 20));
        p.Set(u"zhong"_s, {Attr(QInputMethodEvent::Cursor, 1, 0, {})});
        QVERIFY(p.CaretIn(p.Place(caret, 30, 200, 0, metrics), caret).isEmpty());
    }

    // Typed over in the overlay mode, the composition and its candidates
    // leave the caret's row, which shows what is still to type.
    void compositionLeavesTheRowTypedOver()
    {
        Lesson l(u"中国人民"_s);
        const QRect caret(40, 50, 2, 16);
        // The single line mode does not type over the text, so the row stays where the caret is.
        QCOMPARE(CompositionRow(caret, l.run.Layout()), caret);
        l.run.ApplyViewMode(PageLayout::Overlay, QSize(600, 400), -1);
        const PageLayout& layout = l.run.Layout();
        const int step = layout.Options().rowExtra + layout.LineHeight();
        QCOMPARE(CompositionRow(caret, layout), caret.translated(0, step));
        // On the last row there is no room below: the row above.
        const QRect last(40, layout.TextRect().bottom - 16, 2, 16);
        QCOMPARE(CompositionRow(last, layout), last.translated(0, -step));
        QVERIFY(CompositionRow(QRect(), layout).isEmpty());
    }

    void committedTextIsJudgedUnitByUnit()
    {
        Lesson l(u"中国人民"_s);
        l.commit(u"中国"_s);
        QVERIFY(l.run.IsRunning());
        QVERIFY(l.host.timerOn);
        // 仁 stands where 人 was due. It counts as wrong, yet the caret moves past it, so it shows
        // up in typed().
        l.commit(u"仁"_s);
        QCOMPARE(l.typed(), u"中国仁"_s);
        QCOMPARE(l.run.RightCount(), 2u);
        QCOMPARE(l.run.WrongChineseCount(), 1u);
    }

    void nothingIsTypedWhileTheRunTakesNoTyping()
    {
        Lesson none(u""_s);
        QVERIFY(TypeCommittedText(none.run, u"中"_s).isEmpty());
        QVERIFY(!AcceptsCommittedText(none.run));

        // A commit arriving while the pause dialog is up.
        Lesson l(u"中国人民"_s);
        l.commit(u"中"_s);
        // Runs while the host plays the pause, as a commit from the input method would. A QVERIFY
        // that fails in here leaves the lambda, not the test, but is still recorded.
        l.host.duringPause = [&] {
            QVERIFY(!AcceptsCommittedText(l.run));
            l.commit(u"ww"_s);
        };
        l.host.Play(l.run, l.run.PauseRun());
        QCOMPARE(l.host.pauseDialogs, 1);
        // The ww committed during the pause was dropped, not held back for later.
        QCOMPARE(l.typed(), u"中"_s);
        QVERIFY(AcceptsCommittedText(l.run));
    }

    void whatIsLeftAfterTheTextEndIsDropped_data()
    {
        QTest::addColumn<int>("dialogResult");
        QTest::newRow("end") << int(TestOverEnd);
        QTest::newRow("restart") << int(TestOverRestart);
    }
    void whatIsLeftAfterTheTextEndIsDropped()
    {
        QFETCH(int, dialogResult);
        Lesson l(u"中国"_s);
        // Set before the commit, because the dialog opens while commit plays the outcomes.
        l.host.dialogResult = dialogResult;
        l.commit(u"中国人民"_s);
        // The lesson ends after 中国, with 人民 left over. One dialog shows that the rest did not
        // reach the end a second time, and the run standing still shows that it did not start a
        // new one.
        QCOMPARE(l.host.dialogs.size(), 1);
        QVERIFY(!l.run.IsRunning());
        // Restarting puts the caret back at the start with nothing typed.
        if (dialogResult == TestOverRestart) {
            QCOMPARE(l.run.Caret(), 0);
            QCOMPARE(l.run.RightCount(), 0u);
        }
    }
};

// A QCoreApplication is enough here too, as the metrics are fixed numbers and the host is a fake.
QTEST_GUILESS_MAIN(TestPreedit)
#include "tst_preedit.moc"
