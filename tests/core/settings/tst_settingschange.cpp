/*
 * Checks two functions that turn settings edits into work for the program. SettingsSteps takes the
 * current practice values, layout and lesson category with a sheet's outcome, and returns an
 * ordered list of steps; CompareLook sorts the differences between two looks into fonts, layout
 * and any. Both are driven by tables: Qt Test runs each _data slot before the slot it is named
 * after, which then runs once per row and fetches the columns by name. A column's name and type
 * must therefore agree in both slots.
 */
#include "lessons/lessoncategory.h"
#include "settings/settingschange.h"
#include "settings/viewsettings.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

using Steps = QList<SettingsStep>;
// Lets Qt Test hold a SheetOutcome in a table column and hand it back through QFETCH.
Q_DECLARE_METATYPE(SheetOutcome)

class TestSettingsChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows edit copies of the default PracticeSettings because steps() passes defaults and layout
    // 0 as the current state. Only what a row alters, or a layout other than 0, counts as a
    // change.
    void steps_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<SheetOutcome>("outcome");
        QTest::addColumn<Steps>("expected");

        const PracticeSettings same;
        PracticeSettings wubi98 = same;
        wubi98.codeType = CodeType::Wubi98;
        PracticeSettings mainKeys = same;
        mainKeys.numKbType = 1;
        PracticeSettings quiet = same;
        quiet.soundTip = false;
        // Starts from wubi98, so it differs from the defaults in code type and number keyboard
        // together.
        PracticeSettings both = wubi98;
        both.numKbType = 1;

        using S = SettingsStep;
        // Both parts of the outcome are empty here, while the next row returns values equal to the
        // current ones. Neither may produce a step.
        QTest::newRow("no page shown") << int(CatZigen86) << SheetOutcome{} << Steps{};
        QTest::newRow("pages shown, nothing changed")
            << int(CatNumKey) << SheetOutcome{same, 0} << Steps{};
        // The empty first part means no practice values came back, so layout 0 becoming 1 gives
        // the window step alone.
        QTest::newRow("layout") << int(CatChiTest) << SheetOutcome{{}, 1}
                                << Steps{S::MoveChildWindows};
        QTest::newRow("sound only")
            << int(CatBaseKey) << SheetOutcome{quiet, {}} << Steps{S::TakePracticeOptions};
        // The same edit appears in the next row under another category, where the redraw is not
        // expected: the lesson decides, not the value alone.
        QTest::newRow("number keyboard in the number drill")
            << int(CatNumKey) << SheetOutcome{mainKeys, {}}
            << Steps{S::TakePracticeOptions, S::RedrawNumberKeyboard};
        QTest::newRow("number keyboard elsewhere")
            << int(CatBaseKey) << SheetOutcome{mainKeys, {}} << Steps{S::TakePracticeOptions};
        QTest::newRow("code type in the English articles")
            << int(CatEngText) << SheetOutcome{wubi98, {}}
            << Steps{S::TakePracticeOptions, S::SwitchDictionary};
        QTest::newRow("code type in the Wubi articles")
            << int(CatWbText) << SheetOutcome{wubi98, {}}
            << Steps{S::TakePracticeOptions, S::SwitchDictionary};
        for (int c : {CatZigen86, CatWbBase86, CatZigen98, CatWbBase98})
            QTest::addRow("code type in Wubi practice %d", c)
                << c << SheetOutcome{wubi98, {}}
                << Steps{S::TakePracticeOptions, S::SwitchDictionary, S::LeaveWubiPractice};
        // The lists are compared element by element, so order counts. The code type changes here
        // too, but the number drill is not Wubi practice, so LeaveWubiPractice is absent.
        QTest::newRow("all at once, in order")
            << int(CatNumKey) << SheetOutcome{both, 1}
            << Steps{S::MoveChildWindows, S::TakePracticeOptions, S::RedrawNumberKeyboard,
                     S::SwitchDictionary};
    }
    void steps()
    {
        QFETCH(int, category);
        QFETCH(SheetOutcome, outcome);
        QFETCH(Steps, expected);
        QCOMPARE(SettingsSteps(PracticeSettings{}, 0, category, outcome), expected);
    }

    // A value the page could not show (no radio button set) comes back as it
    // went in, so it is no change.
    void unshownValueIsNoChange()
    {
        // Code type 7, keyboard -1 and layout 5 go in as both current and returned values. The
        // result must rest on whether they differ, not on whether they are in range.
        PracticeSettings odd;
        odd.codeType = CodeType(7);
        odd.numKbType = -1;
        QVERIFY(SettingsSteps(odd, 5, CatZigen86, {odd, 5}).isEmpty());
    }

    void copiesEveryPracticeValue()
    {
        PracticeSettings p;
        p.codeType = CodeType::Wubi98;
        p.soundTip = false;
        p.autoLoadLastFile = false;
        p.testModeRandomPage = false;
        p.saveCaretPos = false;
        p.numKbType = 1;
        p.codeUpperCase = false;
        ViewSettings s;
        s.window.showZigenTip = false;
        s.practice = p;
        QCOMPARE(s.practice, p);
        // Values the sheet does not edit stay.
        QCOMPARE(s.window.showZigenTip, false);
        // Nothing here sets rowExtra, so 10 is its default.
        QCOMPARE(s.look.rowExtra, 10);
    }

    // In these rows a font change also sets layout, and a layout change also sets any; colour and
    // opacity set any alone.
    void lookChange_data()
    {
        QTest::addColumn<std::function<void(ViewSettings&)>>("edit");
        QTest::addColumn<bool>("fonts");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<bool>("any");
        using Edit = std::function<void(ViewSettings&)>;
        // The Edit wrapper is needed because a table cell must have exactly its column's type, and
        // a bare lambda has a type of its own.
        QTest::newRow("nothing") << Edit([](ViewSettings&) {}) << false << false << false;
        QTest::newRow("a colour") << Edit([](ViewSettings& s) { s.look.backColor = 1; }) << false
                                  << false << true;
        QTest::newRow("the picture")
            << Edit([](ViewSettings& s) { s.look.opacity = 50; }) << false << false << true;
        QTest::newRow("a margin") << Edit([](ViewSettings& s) { s.look.left = 40; }) << false
                                  << true << true;
        QTest::newRow("spacing") << Edit([](ViewSettings& s) { s.look.charExtra = 2; }) << false
                                 << true << true;
        QTest::newRow("size") << Edit([](ViewSettings& s) { s.look.fontHeight = 20; }) << true
                              << true << true;
        QTest::newRow("a face") << Edit([](ViewSettings& s) { s.look.engFontName = u"Arial"_s; })
                                << true << true << true;
        QTest::newRow("a practice value is no look")
            << Edit([](ViewSettings& s) { s.practice.codeType = CodeType::Wubi98; }) << false
            << false << false;
    }
    void lookChange()
    {
        QFETCH(std::function<void(ViewSettings&)>, edit);
        QFETCH(bool, fonts);
        QFETCH(bool, layout);
        QFETCH(bool, any);
        const ViewSettings current;
        ViewSettings chosen;
        // Both sides start from defaults in every row, so the edit is their only difference.
        edit(chosen);
        const LookChange change = CompareLook(current.look, chosen.look);
        QCOMPARE(change.fonts, fonts);
        QCOMPARE(change.layout, layout);
        QCOMPARE(change.any, any);
        // Copying the look makes the two agree on it, and on nothing else.
        ViewSettings copy;
        // Set before the look is assigned, so the last check can show that the assignment left it
        // alone.
        copy.practice.codeType = CodeType::Pinyin;
        copy.look = chosen.look;
        QVERIFY(!CompareLook(copy.look, chosen.look).any);
        QCOMPARE(copy.practice.codeType, CodeType::Pinyin);
    }
};

QTEST_GUILESS_MAIN(TestSettingsChange)
#include "tst_settingschange.moc"
