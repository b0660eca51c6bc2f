#include "lessons/lessoncategory.h"
#include "settings/settingschange.h"
#include "settings/viewsettings.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Steps = QList<SettingsStep>;
Q_DECLARE_METATYPE(SheetOutcome)

class TestSettingsChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steps_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<SheetOutcome>("outcome");
        QTest::addColumn<Steps>("expected");

        const PracticeSettings same;
        PracticeSettings wubi98 = same;
        wubi98.codeType = 1;
        PracticeSettings mainKeys = same;
        mainKeys.numKbType = 1;
        PracticeSettings quiet = same;
        quiet.soundTip = false;
        PracticeSettings both = wubi98;
        both.numKbType = 1;

        using S = SettingsStep;
        QTest::newRow("no page shown") << int(CatZigen86) << SheetOutcome{} << Steps{};
        QTest::newRow("pages shown, nothing changed")
            << int(CatNumKey) << SheetOutcome{same, 0} << Steps{};
        QTest::newRow("layout") << int(CatChiTest) << SheetOutcome{{}, 1}
                                << Steps{S::MoveChildWindows};
        QTest::newRow("sound only")
            << int(CatBaseKey) << SheetOutcome{quiet, {}} << Steps{S::TakePracticeOptions};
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
        PracticeSettings odd;
        odd.codeType = 7;
        odd.numKbType = -1;
        QVERIFY(SettingsSteps(odd, 5, CatZigen86, {odd, 5}).isEmpty());
    }

    void copiesEveryPracticeValue()
    {
        PracticeSettings p;
        p.codeType = 1;
        p.soundTip = false;
        p.autoLoadLastFile = false;
        p.testModeRandomPage = false;
        p.saveCaretPos = false;
        p.numKbType = 1;
        p.codeUpperCase = false;
        ViewSettings s;
        s.showZigenTip = false;
        p.CopyTo(s);
        QCOMPARE(PracticeSettings::From(s), p);
        // Values the sheet does not edit stay.
        QCOMPARE(s.showZigenTip, false);
        QCOMPARE(s.rowExtra, 10);
    }
};

QTEST_GUILESS_MAIN(TestSettingsChange)
#include "tst_settingschange.moc"
