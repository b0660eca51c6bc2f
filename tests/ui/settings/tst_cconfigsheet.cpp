/*
 * Checks the settings sheet from the outside: a page number goes into the profile store, a sheet
 * is built on that store, values are put into its pages, and keys do the rest. Results are read
 * from two places, the Outcome of the sheet and the CurPage entry it leaves in the store. Outcome
 * holds optional parts, and a part stays empty when its page was not shown. The tests therefore
 * store the page they need before they construct the sheet, and wait for the window to be active
 * before they press keys.
 */
#include "settings/cclasspage.h"
#include "settings/cconfigsheet.h"
#include "settings/ctestexercisepage.h"
#include "settings/cwindowspage.h"
#include "settings/profilestore.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

using namespace Qt::StringLiterals;

// The settings sheet driven by keys as a learner would: pages, mnemonics,
// Enter and Esc, and what it hands back and writes.
class TestCConfigSheet : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    ProfileStore store;

    // The default -99 stands for nothing stored. -1 would not do, because opensOnTheStoredPage
    // stores it as a value.
    int storedPage() const { return store.GetProfileInt(u"ConfigSheet", u"CurPage", -99); }

    // Mnemonics and QApplication::focusWidget depend on the active window, so this waits for
    // activation; it returns false if that does not come in time.
    static bool showActive(QDialog& sheet)
    {
        sheet.show();
        return QTest::qWaitForWindowActive(&sheet);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        // Runs before each test and each data row, so that none sees the page left by another.
        // unseenPagesGiveNothing depends on it: it stores no page and expects to open on 0.
        QFile::remove(dir.filePath(u"u.tcfg"_s));
        store.SetFile(dir.filePath(u"u.tcfg"_s));
    }

    void opensOnTheStoredPage_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("opened");
        // The four tabs have the indexes 0 to 3. The values 4 and -1 lie just outside that range
        // and open page 0, as a missing entry does.
        QTest::newRow("none stored") << -99 << 0;
        QTest::newRow("practice") << 1 << 1;
        QTest::newRow("windows") << 2 << 2;
        QTest::newRow("class") << 3 << 3;
        QTest::newRow("past the last") << 4 << 0;
        QTest::newRow("negative") << -1 << 0;
    }
    void opensOnTheStoredPage()
    {
        QFETCH(int, stored);
        // For -99 nothing is written, so that row tests a missing entry and not a bad number.
        if (stored != -99) store.WriteProfileInt(u"ConfigSheet", u"CurPage", stored);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        QVERIFY(showActive(sheet));
        QCOMPARE(sheet.windowTitle(), u"设置"_s);
        QCOMPARE(sheet.Tabs()->count(), 4);
        QCOMPARE(sheet.Tabs()->tabText(0), u"界面"_s);
        QCOMPARE(sheet.Tabs()->tabText(1), u"测试与练习"_s);
        QCOMPARE(sheet.Tabs()->tabText(2), u"窗口布局"_s);
        QCOMPARE(sheet.Tabs()->tabText(3), u"班级"_s);
        QTEST(sheet.Tabs()->currentIndex(), "opened");
    }

    // Ctrl+Tab and Ctrl+Shift+Tab go round the pages; Esc cancels and the
    // page shown last is the one the next sheet opens on.
    void pagesByKeyAndCancelKeepsThePage()
    {
        {
            // The inner block destroys this sheet before the next one is built on the same store,
            // so the page can pass between them through the store alone.
            CConfigSheet sheet(store, store.File() + u".dat"_s);
            QVERIFY(showActive(sheet));
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(sheet.Tabs()->currentIndex(), 1);
            // The focus is looked up again for each key, since a page change can move it away from
            // a widget that is now hidden. The pages go 0, 1, 2, back to 1 and on to 2.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(sheet.Tabs()->currentIndex(), 2);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                            Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(sheet.Tabs()->currentIndex(), 1);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QCOMPARE(sheet.result(), int(QDialog::Rejected));
            // Read while the sheet still exists, so the page was written by cancelling and not by
            // the destructor.
            QCOMPARE(storedPage(), 2);
        }
        CConfigSheet again(store, store.File() + u".dat"_s);
        QCOMPARE(again.Tabs()->currentIndex(), 2);
        // Closing the window writes the page as well.
        QVERIFY(showActive(again));
        // The sheet opened on 2, so finding 1 afterwards proves that close wrote the entry anew.
        again.Tabs()->setCurrentIndex(1);
        again.close();
        QCOMPARE(storedPage(), 1);
    }

    // The class page: each field by its label's key, typed into, and Enter
    // for OK hands the values back trimmed; a sheet that never showed the
    // page hands back no class at all.
    void classPageByKeys()
    {
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 3);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        ViewSettings::Classroom given;
        // No key below touches the database field, so this value must come back unchanged. The
        // port is left at its default, from which the Up key starts.
        given.database = u"school"_s;
        sheet.Class()->SetValues(given);
        QVERIFY(showActive(sheet));
        const QList<std::pair<Qt::Key, QString>> typed = {
            {Qt::Key_S, u" 10.1.2.3 "_s}, {Qt::Key_U, u"xiaoming"_s}, {Qt::Key_C, u"三年二班"_s}};
        for (const auto& [key, text] : typed) {
            QTest::keyClick(&sheet, key, Qt::AltModifier);
            QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
            // Chinese comes as an input method's commit.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(QApplication::focusWidget(), &commit);
        }
        QTest::keyClick(&sheet, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), sheet.Class()->Port());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        ViewSettings::Classroom expected;
        expected.host = u"10.1.2.3"_s;
        // One Up from the default port gives this number, so it has to follow a change of the
        // default or of the step.
        expected.port = 5433;
        expected.database = u"school"_s;
        expected.user = u"xiaoming"_s;
        expected.className = u"三年二班"_s;
        // An empty optional never equals a value, so this check also makes sure that the next line
        // has something to dereference.
        QVERIFY(sheet.Outcome().classroom == expected);
        QVERIFY(sheet.Outcome().classroom->IsSet());

        // The second sheet opens on page 0 and never shows the class page, so its Outcome must
        // carry no classroom, not even an empty one.
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 0);
        CConfigSheet other(store, store.File() + u".dat"_s);
        QVERIFY(showActive(other));
        QVERIFY(!other.Outcome().classroom);
    }

    // Every label of the practice page by its own key, then Enter for OK.
    void practicePageMnemonics()
    {
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 1);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        CTestExercisePage* page = sheet.Practice();
        // Default settings are set explicitly, since the expected values at the end are worked out
        // from them: 86 and keypad checked, the five check boxes on.
        page->SetValues(PracticeSettings{});
        QVERIFY(showActive(sheet));

        const QList<QGroupBox*> groups = page->findChildren<QGroupBox*>();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0]->title(), u" 编码类型 "_s);
        QCOMPARE(groups[1]->title(), u" 数字键位练习使用 "_s);
        QCOMPARE(page->Wubi86()->text(), u"五笔86版(&Q)"_s);
        QCOMPARE(page->Wubi98()->text(), u"五笔98版(&W)"_s);
        QCOMPARE(page->Keypad()->text(), u"小键盘(&E)"_s);
        QCOMPARE(page->MainKeys()->text(), u"主键盘(&M)"_s);
        QCOMPARE(page->SoundTip()->text(), u"练习模式下输入错误时声音提示(&T)"_s);
        QCOMPARE(page->AutoLoadLastFile()->text(), u"启动时加载最后的练习/测试文件(&L)"_s);
        QCOMPARE(page->TestModeRandomPage()->text(), u"测试模式下产生随机页(&R)"_s);
        QCOMPARE(page->SaveCaretPos()->text(), u"保存光标位置(&S)"_s);
        QCOMPARE(page->CodeUpperCase()->text(), u"编码提示大写(&U)"_s);
        QVERIFY(page->Wubi86()->isChecked());
        QVERIFY(page->Keypad()->isChecked());

        // A mnemonic clicks its button a moment after the key.
        const QList<std::pair<Qt::Key, QAbstractButton*>> keys = {
            {Qt::Key_W, page->Wubi98()},
            {Qt::Key_M, page->MainKeys()},
            {Qt::Key_T, page->SoundTip()},
            {Qt::Key_L, page->AutoLoadLastFile()},
            {Qt::Key_R, page->TestModeRandomPage()},
            {Qt::Key_S, page->SaveCaretPos()},
            {Qt::Key_U, page->CodeUpperCase()}};
        // Each key is pressed once and must flip its button, so no button in the list may start
        // out as its key would leave it. The two radio buttons go from off to on, the five check
        // boxes from on to off.
        for (const auto& [key, button] : keys) {
            const bool was = button->isChecked();
            QTest::keyClick(&sheet, key, Qt::AltModifier);
            QTRY_COMPARE(button->isChecked(), !was);
        }
        // The mnemonic moved the focus to its check box as well. Return does not toggle a check
        // box, so it goes on to the sheet and means OK.
        QCOMPARE(QApplication::focusWidget(), page->CodeUpperCase());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));

        PracticeSettings expected;
        expected.codeType = CodeType::Wubi98;
        // 1 is the main keyboard, chosen with Alt+M; 0 is the keypad, as unknownValuesSetNoButton
        // shows.
        expected.numKbType = 1;
        expected.soundTip = expected.autoLoadLastFile = expected.testModeRandomPage =
            expected.saveCaretPos = expected.codeUpperCase = false;
        const SheetOutcome outcome = sheet.Outcome();
        QVERIFY(outcome.practice);
        QCOMPARE(*outcome.practice, expected);
        // The window page was never shown: it hands nothing back.
        QVERIFY(!sheet.PageShown(CConfigSheet::WindowsPage));
        QVERIFY(!outcome.layoutMode);
        QCOMPARE(storedPage(), 1);

        // Alt+Q takes 86 back.
        CConfigSheet second(store, store.File() + u".dat"_s);
        // Starts from the values just handed back, with 98 chosen, so that Alt+Q has something to
        // change.
        second.Practice()->SetValues(expected);
        QVERIFY(showActive(second));
        QTest::keyClick(&second, Qt::Key_Q, Qt::AltModifier);
        QTRY_COMPARE(second.Practice()->Values().codeType, CodeType::Wubi86);
    }

    void windowsPageMnemonics()
    {
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 2);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        CWindowsPage* page = sheet.Windows();
        // Mode 0 is the main window on the right and 1 on the left. The keys go L, R, L, which
        // tries both directions and ends on 1, a value different from this start.
        page->SetLayoutMode(0);
        QVERIFY(showActive(sheet));
        QCOMPARE(page->findChild<QGroupBox*>()->title(), u" 窗口布局 "_s);
        QCOMPARE(page->ViewRight()->text(), u"主窗口居右(&R)"_s);
        QCOMPARE(page->ViewLeft()->text(), u"主窗口居左(&L)"_s);
        QVERIFY(page->ViewRight()->isChecked());
        QTest::keyClick(&sheet, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(page->LayoutMode(), 1);
        QTest::keyClick(&sheet, Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(page->LayoutMode(), 0);
        QTest::keyClick(&sheet, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(page->LayoutMode(), 1);
        // Key_Enter is the Enter key of the keypad, while the other tests use Key_Return; both
        // have to accept the sheet.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(sheet.Outcome().layoutMode, std::optional<int>(1));
        QVERIFY(!sheet.Outcome().practice);
    }

    // Enter right behind a mnemonic keeps the mnemonic's choice.
    void enterRightAfterAMnemonic()
    {
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 1);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        sheet.Practice()->SetValues(PracticeSettings{});
        QVERIFY(showActive(sheet));
        QTest::keyClick(&sheet, Qt::Key_W, Qt::AltModifier);
        // There is deliberately no wait between the two keys: the click of Alt+W is still pending
        // when Return arrives, and the choice must not be lost. Waiting for the button first would
        // leave nothing to test.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The sheet may close a little later than the key, so the result is read after it has
        // gone.
        QTRY_VERIFY(!sheet.isVisible());
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(sheet.Outcome().practice->codeType, CodeType::Wubi98);
    }

    // A stored value the pages have no button for sets none and comes back
    // as it was, unless the learner picks one.
    void unknownValuesSetNoButton()
    {
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 1);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        PracticeSettings odd;
        // 7 and -3 match none of the buttons. They must survive the trip through the page, so that
        // values it cannot show are not replaced by a default.
        odd.codeType = CodeType(7);
        odd.numKbType = -3;
        sheet.Practice()->SetValues(odd);
        sheet.Windows()->SetLayoutMode(7);
        QVERIFY(showActive(sheet));
        CTestExercisePage* page = sheet.Practice();
        for (QRadioButton* b :
             {page->Wubi86(), page->Wubi98(), page->Pinyin(), page->Keypad(), page->MainKeys(),
              sheet.Windows()->ViewRight(), sheet.Windows()->ViewLeft()})
            QVERIFY2(!b->isChecked(), qPrintable(b->text()));
        QCOMPARE(page->Values(), odd);
        QCOMPARE(sheet.Windows()->LayoutMode(), 7);

        // Picking the keypad replaces -3 with 0 but leaves the code type at 7: the two groups keep
        // their unknown values independently.
        QTest::keyClick(&sheet, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(page->Values().numKbType, 0);
        QCOMPARE(page->Values().codeType, CodeType(7));
    }

    // Each stored code type checks its own button, and Alt+P picks pinyin.
    void codeTypeButtons_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("checked");
        QTest::newRow("Wubi 86") << 0 << u"五笔86版(&Q)"_s;
        QTest::newRow("Wubi 98") << 1 << u"五笔98版(&W)"_s;
        QTest::newRow("pinyin") << 2 << u"全拼(&P)"_s;
    }
    void codeTypeButtons()
    {
        QFETCH(int, stored);
        QFETCH(QString, checked);
        store.WriteProfileInt(u"ConfigSheet", u"CurPage", 1);
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        PracticeSettings values;
        values.codeType = CodeType(stored);
        CTestExercisePage* page = sheet.Practice();
        page->SetValues(values);
        QVERIFY(showActive(sheet));
        const QList<QRadioButton*> buttons{page->Wubi86(), page->Wubi98(), page->Pinyin()};
        // The buttons are told apart by their text, so the captions in the data rows must match
        // those of the page, mnemonic included.
        for (QRadioButton* b : buttons)
            QCOMPARE(b->isChecked(), b->text() == checked);
        QTest::keyClick(&sheet, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(page->Values().codeType, CodeType::Pinyin);
        // In the pinyin row the code type is right before the key is pressed, so the wait above
        // ends at once. Waiting for the button to come up makes sure that the animated click is
        // over before Return.
        QTRY_VERIFY(!page->Pinyin()->isDown());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(sheet.Outcome().practice->codeType, CodeType::Pinyin);
    }

    // The interface slot is a page of its own: opening on it and pressing
    // OK hands back neither of the other pages.
    void unseenPagesGiveNothing()
    {
        // Nothing is stored here, so the sheet opens on page 0, and accepting it must also write
        // that 0.
        CConfigSheet sheet(store, store.File() + u".dat"_s);
        QVERIFY(showActive(sheet));
        QVERIFY(sheet.PageShown(CConfigSheet::InterfacePage));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(!sheet.Outcome().practice);
        QVERIFY(!sheet.Outcome().layoutMode);
        QCOMPARE(storedPage(), 0);
    }
};

QTEST_MAIN(TestCConfigSheet)
#include "tst_cconfigsheet.moc"
