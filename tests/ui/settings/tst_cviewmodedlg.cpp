/*
 * Drives the view-mode dialog and the about dialog with simulated key and mouse input and checks
 * what they show and what they leave in a shared category table. The view-mode cases fill the
 * table through setModes, open a dialog on it, and compare the modes the dialog holds (itemModes)
 * with those in the table (tableModes); the two may differ until OK. Messages go to one
 * AnsweringBoxes object installed for the whole run, which records the texts and gives the chosen
 * answer. init() puts the table and that object back before a case, so the cases do not lean on
 * one another.
 */
#include "common/messagebox.h"
#include "lessons/lessoncategory.h"
#include "settings/caboutdlg.h"
#include "settings/cviewmodedlg.h"
#include "support/answeringboxes.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The learner's table the dialog edits; every case starts from the standard one.
LessonCategoryTable table = StandardLessonCategories();

// Fills the table from index 0 on, in category order. The list must not be longer than the table;
// a shorter one would leave the remaining modes as they were.
void setModes(std::initializer_list<int> modes)
{
    int i = 0;
    for (int m : modes)
        table[size_t(i++)].viewMode = m;
}

QList<int> tableModes()
{
    QList<int> modes;
    for (const LessonCategory& c : table)
        modes.append(c.viewMode);
    return modes;
}

// The modes as the dialog holds them, with choices that OK has not yet written. CategoryCount
// leaves out the extra "all items" entry, which has no mode of its own.
QList<int> itemModes(const CViewModeDlg& dlg)
{
    QList<int> modes;
    for (int i = 0; i < CategoryCount; ++i)
        modes.append(dlg.ItemMode(i));
    return modes;
}

// isVisible() also needs the dialog itself to be on screen, so this means something only after
// showActive().
bool lineCountShown(const CViewModeDlg& dlg)
{
    return dlg.LineCountEdit()->isVisible();
}

} // namespace

// Qt Test runs the private slots as cases in the order they are declared, with init() before a
// case; initTestCase() and cleanupTestCase() frame the whole run.
class TestCViewModeDlg : public QObject
{
    Q_OBJECT

private:
    AnsweringBoxes boxes;

    // The cases ask for QApplication::focusWidget(), which is null while no window is active, so
    // they wait here first. False after the timeout, which fails the calling QVERIFY.
    bool showActive(QDialog& dlg)
    {
        dlg.show();
        return QTest::qWaitForWindowActive(&dlg);
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::SetCurrent(&boxes); }
    // Withdrawn here because boxes dies with the test object, while the pointer set above would
    // stay behind.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    void init()
    {
        // The dialog writes into this table, and some writes stay even after Cancel, so a fresh
        // copy is needed for the next case.
        table = StandardLessonCategories();
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }

    void opensOnTheCurrentCategory()
    {
        // The numbers stand in category order: CatEngText is index 2 and so has mode 1, which the
        // mode list must show below.
        setModes({0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 1});
        CViewModeDlg dlg(table, CatEngText, 5);
        QVERIFY(showActive(dlg));
        QCOMPARE(dlg.windowTitle(), u"视图模式"_s);
        // Eleven categories and, at index 11, the entry for all of them.
        QCOMPARE(dlg.ItemList()->count(), 12);
        QCOMPARE(dlg.ItemList()->itemText(CatEngText), table[CatEngText].caption);
        QCOMPARE(dlg.ItemList()->itemText(11), u"所有项目"_s);
        QCOMPARE(dlg.ModeList()->count(), 4);
        QCOMPARE(dlg.ModeList()->itemText(3), u"覆盖式"_s);
        QCOMPARE(dlg.ItemList()->currentIndex(), int(CatEngText));
        QCOMPARE(dlg.ModeList()->currentIndex(), 1);
        QCOMPARE(dlg.LineCountEdit()->value(), 5);
        QVERIFY(lineCountShown(dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.ItemList());
    }

    // Arrow keys move through the items and modes; Enter is OK, Esc cancels.
    void keyboardChoosesAndOkWritesTheTable()
    {
        setModes({0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 1});
        CViewModeDlg dlg(table, CatEngText, 5);
        QVERIFY(showActive(dlg));
        // Sent to whatever has the focus, so this also relies on the item list having it on
        // opening. One step down leads from index 2 to CatZigen86 at index 3, whose mode is 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(dlg.ItemList()->currentIndex(), int(CatZigen86));
        QCOMPARE(dlg.ModeList()->currentIndex(), 0);
        // Single line has no line count.
        QVERIFY(!lineCountShown(dlg));

        QTest::keyClick(&dlg, Qt::Key_W, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.ModeList());
        // End picks the last of the four modes, index 3.
        QTest::keyClick(dlg.ModeList(), Qt::Key_End);
        QCOMPARE(dlg.ItemMode(CatZigen86), 3);
        QVERIFY(lineCountShown(dlg));
        // Nothing reaches the table before OK.
        QCOMPARE(table[CatZigen86].viewMode, 0);

        QTest::keyClick(&dlg, Qt::Key_C, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dlg.LineCountEdit());
        // Selects the old 5 first, so that the typed 12 replaces it instead of being added to it.
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg.LineCountEdit(), u"12"_s);
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.LineCount(), 12);
        // Against the starting list only the fourth number has changed, from 0 to 3.
        QCOMPARE(tableModes(), (QList<int>{0, 0, 1, 3, 0, 0, 0, 1, 2, 2, 1}));
    }

    void cancelWritesNoMode()
    {
        setModes({0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 1});
        CViewModeDlg dlg(table, CatChiTest, 5);
        QVERIFY(showActive(dlg));
        QTest::keyClick(&dlg, Qt::Key_W, Qt::AltModifier);
        QTest::keyClick(dlg.ModeList(), Qt::Key_Home);
        // The dialog has taken mode 0 for the category, so the 2 found in the table after Esc
        // shows that the choice was dropped, not that it was missed.
        QCOMPARE(dlg.ItemMode(CatChiTest), 0);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(table[CatChiTest].viewMode, 2);
    }

    void allItems()
    {
        setModes({0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 1});
        CViewModeDlg dlg(table, CatBaseKey, 0);
        QVERIFY(showActive(dlg));
        dlg.ItemList()->setFocus();
        QTest::keyClick(dlg.ItemList(), Qt::Key_End);
        QCOMPARE(dlg.ItemList()->currentIndex(), 11);
        // The categories differ: no mode is shown.
        QCOMPARE(dlg.ModeList()->currentIndex(), -1);
        QVERIFY(!lineCountShown(dlg));

        dlg.ModeList()->setFocus();
        // The list starts at -1, with nothing chosen, so three steps go through 0 and 1 to 2.
        QTest::keyClick(dlg.ModeList(), Qt::Key_Down);
        QTest::keyClick(dlg.ModeList(), Qt::Key_Down);
        QTest::keyClick(dlg.ModeList(), Qt::Key_Down);
        QCOMPARE(dlg.ModeList()->currentText(), u"上下分页"_s);
        // A mode chosen for the "all items" entry goes to the eleven categories at once, though
        // still within the dialog.
        QCOMPARE(itemModes(dlg), QList<int>(11, 2));
        QVERIFY(lineCountShown(dlg));

        // Every category has the same mode now, so the item shows it.
        dlg.ItemList()->setCurrentIndex(CatWbText);
        // Leaving the entry and coming back makes the index change, so the dialog has to work out
        // the common mode afresh.
        dlg.ItemList()->setCurrentIndex(11);
        QCOMPARE(dlg.ModeList()->currentIndex(), 2);
        dlg.accept();
        QCOMPARE(tableModes(), QList<int>(11, 2));
    }

    void restoreCurrentItem()
    {
        setModes({2, 0, 3, 0, 0, 0, 0, 1, 2, 2, 1});
        // Both flags start at 0, so that a restore which turns the keyboard on can be told from
        // one which leaves the flag alone.
        table[CatBaseKey].showKeyboard = 0;
        table[CatEngText].showKeyboard = 0;
        CViewModeDlg dlg(table, CatBaseKey, 5);
        QVERIFY(showActive(dlg));
        // A mnemonic clicks its button after a short animation.
        QTest::keyClick(&dlg, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(dlg.ItemMode(CatBaseKey), table[CatBaseKey].defaultViewMode);
        QCOMPARE(dlg.ModeList()->currentIndex(), table[CatBaseKey].defaultViewMode);
        // The keyboard comes back at once and stays after Cancel.
        QCOMPARE(table[CatBaseKey].showKeyboard, 1);

        dlg.ItemList()->setCurrentIndex(CatEngText);
        // mouseClick() delivers press and release before it returns, so no waiting is needed here,
        // unlike with the mnemonic.
        QTest::mouseClick(dlg.RestoreCurrentButton(), Qt::LeftButton);
        QCOMPARE(dlg.ItemMode(CatEngText), table[CatEngText].defaultViewMode);
        // A category without a keyboard keeps its flag.
        QCOMPARE(table[CatEngText].showKeyboard, 0);

        dlg.ItemList()->setCurrentIndex(11);
        const QList<int> before = itemModes(dlg);
        // With "all items" chosen this button changes no mode; restoring the lot is the other
        // button's work, which asks first.
        QTest::mouseClick(dlg.RestoreCurrentButton(), Qt::LeftButton);
        QCOMPARE(itemModes(dlg), before);

        dlg.reject();
        QCOMPARE(table[CatBaseKey].showKeyboard, 1);
        // Cancel drops the restored mode, so the table still has the 2 it started with, while the
        // keyboard flag above has stayed changed.
        QCOMPARE(table[CatBaseKey].viewMode, 2);
    }

    void restoreAllItemsAsksFirst()
    {
        setModes({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
        for (LessonCategory& c : table)
            c.showKeyboard = 0;
        CViewModeDlg dlg(table, CatWbBase86, 5);
        QVERIFY(showActive(dlg));
        // No must leave both the dialog's modes and the table's keyboard flags untouched.
        boxes.answer = QMessageBox::No;
        QTest::keyClick(&dlg, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(boxes.texts, QStringList{u"确信要把所有的视图模式恢复为默认吗？"_s});
        QCOMPARE(boxes.lastIcon, QMessageBox::Question);
        QCOMPARE(itemModes(dlg), QList<int>(11, 3));
        QCOMPARE(table[CatWbBase86].showKeyboard, 0);

        boxes.answer = QMessageBox::Yes;
        QTest::mouseClick(dlg.RestoreAllButton(), Qt::LeftButton);
        QList<int> defaults;
        for (const LessonCategory& c : table) {
            defaults.append(c.defaultViewMode);
            // After Yes the flags are in the table before OK: 1 where the category has a keyboard,
            // still 0 where its kind is KbNone.
            QCOMPARE(c.showKeyboard, c.keyboardKind != KbNone ? 1 : 0);
        }
        QCOMPARE(itemModes(dlg), defaults);
        // The mode list follows the restore for the category on display, without the item being
        // chosen again.
        QCOMPARE(dlg.ModeList()->currentIndex(), defaults[CatWbBase86]);
        dlg.accept();
        QCOMPARE(tableModes(), defaults);
    }

    // The field takes nothing but digits; emptied, OK says so and keeps the
    // dialog open with the field focused, yet the modes chosen so far are
    // in the table already. A number typed then is taken.
    void lineCountMustBeANumber()
    {
        setModes({0, 0, 1, 0, 0, 0, 0, 1, 2, 2, 1});
        CViewModeDlg dlg(table, CatEngText, 7);
        QVERIFY(showActive(dlg));
        // A change to look for later: the table must hold this 3 although the first OK fails on
        // the line count.
        dlg.ModeList()->setCurrentIndex(3);
        dlg.LineCountEdit()->setFocus();
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dlg.LineCountEdit(), u"x-"_s);
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_Backspace);
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_Backspace);
        QCOMPARE(dlg.LineCountEdit()->text(), QString());
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_Return);
        QCOMPARE(boxes.texts, QStringList{u"请输入一个整数。"_s});
        QCOMPARE(boxes.lastIcon, QMessageBox::Information);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.LineCountEdit());
        QCOMPARE(table[CatEngText].viewMode, 3);

        QTest::keyClicks(dlg.LineCountEdit(), u"4"_s);
        QTest::keyClick(dlg.LineCountEdit(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.LineCount(), 4);
        // Still the one message from the failed attempt; the second OK raised none.
        QCOMPARE(boxes.texts.size(), 1);

        CViewModeDlg big(table, CatEngText, 0);
        QVERIFY(showActive(big));
        big.LineCountEdit()->setFocus();
        QTest::keyClick(big.LineCountEdit(), Qt::Key_A, Qt::ControlModifier);
        // Eight nines would be far above the limit of 1000000, and Up then tries to step further.
        // However much of the typing the field takes, the resulting count must stay within the
        // limit.
        QTest::keyClicks(big.LineCountEdit(), u"99999999"_s);
        QTest::keyClick(big.LineCountEdit(), Qt::Key_Up);
        big.accept();
        QVERIFY(big.LineCount() <= 1000000);
    }

    void aboutDialog()
    {
        CAboutDlg dlg;
        QVERIFY(showActive(dlg));
        QCOMPARE(dlg.windowTitle(), u"关于青禾键苑"_s);
        // The labels are found by object name. findChild() gives null for an unknown name, so
        // renaming a label in the dialog breaks this line.
        QCOMPARE(dlg.findChild<QLabel*>(u"icon"_s)->pixmap().size(), QSize(48, 48));
        QVERIFY(!dlg.windowIcon().isNull());
        QCOMPARE(dlg.findChild<QLabel*>(u"version"_s)->text(), u"青禾键苑 1.0 版"_s);
        QCOMPARE(QApplication::focusWidget(), dlg.TextBox());
        QVERIFY(dlg.TextBox()->isReadOnly());
        QVERIFY(dlg.TextBox()->toPlainText().contains(u"Ctrl + E"_s));
        // Typing changes nothing; Enter in the text box is OK.
        const QString text = dlg.TextBox()->toPlainText();
        QTest::keyClicks(dlg.TextBox(), u"abc"_s);
        QCOMPARE(dlg.TextBox()->toPlainText(), text);
        QTest::keyClick(dlg.TextBox(), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
    }
};

// Creates the QApplication the dialogs need. The moc file is included below because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestCViewModeDlg)
#include "tst_cviewmodedlg.moc"
