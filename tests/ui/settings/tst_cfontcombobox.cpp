/*
 * Tests the font box: how Fill lists, sorts and marks the installed families, how a name is
 * selected, and how typing completes. Fill runs before the list is used, and again after the
 * fixed-pitch switch changes. The fonts DejaVu Sans and DejaVu Sans Mono must be installed.
 */
#include "settings/cfontcombobox.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TstCFontComboBox : public QObject
{
    Q_OBJECT

    static QStringList Items(const QComboBox& box)
    {
        QStringList items;
        for (int i = 0; i < box.count(); ++i)
            items << box.itemText(i);
        return items;
    }

private Q_SLOTS:
    void fillListsEachFamilyOnceSorted()
    {
        CFontComboBox box;
        box.Fill();
        const QStringList items = Items(box);
        QVERIFY(items.contains(u"DejaVu Sans"_s));
        QVERIFY(items.contains(u"DejaVu Sans Mono"_s));
        // A set drops duplicates, so equal sizes mean that no family is listed twice.
        QCOMPARE(QSet<QString>(items.begin(), items.end()).size(), items.size());
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype i = 1; i < items.size(); ++i)
            QVERIFY2(collator.compare(items[i - 1], items[i]) <= 0, qPrintable(items[i]));
        const int mono = box.findText(u"DejaVu Sans Mono"_s);
        // The item data is a sum of flags: Mono carries both, DejaVu Sans just Scalable.
        QCOMPARE(box.itemData(mono).toInt(), CFontComboBox::Scalable + CFontComboBox::FixedPitch);
        QCOMPARE(box.itemData(box.findText(u"DejaVu Sans"_s)).toInt(),
                 int(CFontComboBox::Scalable));
        QCOMPARE(box.view()->sizeHintForRow(0), 22);
    }

    void fixedPitchOnly()
    {
        CFontComboBox box;
        box.SetFixedPitchOnly(true);
        box.Fill();
        QVERIFY(box.findText(u"DejaVu Sans Mono"_s) >= 0);
        // An exact match is needed because the name is also the beginning of DejaVu Sans Mono,
        // which stays in the list.
        QCOMPARE(box.findText(u"DejaVu Sans"_s, Qt::MatchExactly), -1);
        box.SetFixedPitchOnly(false);
        box.Fill();
        QVERIFY(box.findText(u"DejaVu Sans"_s, Qt::MatchExactly) >= 0);
    }

    void selectName()
    {
        CFontComboBox box;
        box.Fill();
        box.SelectName(u"dejavu sans mono"_s);
        QCOMPARE(box.currentText(), u"DejaVu Sans Mono"_s);
        box.SelectName(u"宋体"_s);
        // A family that is not in the list leaves no item current but keeps its name in the edit
        // field.
        QCOMPARE(box.currentIndex(), -1);
        QCOMPARE(box.currentText(), u"宋体"_s);
    }

    void typeAheadCompletesAndBackspaceDoesNot()
    {
        CFontComboBox box;
        box.Fill();
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLineEdit* edit = box.lineEdit();
        edit->clear();
        edit->setFocus();
        QTest::keyClicks(edit, u"dejavu s"_s);
        // The completion also takes over the family's spelling and selects the added part, so the
        // next key typed replaces it.
        QCOMPARE(edit->text(), u"DejaVu Sans"_s);
        QCOMPARE(edit->selectedText(), u"ans"_s);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Backspace removes just the selected ans. Completing again here would bring it straight
        // back and make deleting impossible.
        QCOMPARE(edit->text(), u"DejaVu S"_s);
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(edit->text(), u"DejaVu Sans"_s); // completes again after a letter
        QCOMPARE(edit->selectedText(), u"ns"_s);
    }

    void kindPicturesMarkFixedPitch()
    {
        const QImage kinds = CFontComboBox::KindImages().toImage();
        QCOMPARE(kinds.size(), QSize(96, 17));
        const QColor pink(255, 0, 255);
        // The strip holds six pictures, each 16 pixels wide. One pixel is probed in each, at x =
        // 13 for kind 0 and x = 29 for kind 1, and it must be pink for the odd kinds and not for
        // the even ones.
        for (int kind = 0; kind < 6; ++kind)
            QCOMPARE(QColor(kinds.pixel(kind * 16 + 13, 2)) == pink, kind % 2 == 1);
    }
};

QTEST_MAIN(TstCFontComboBox)
#include "tst_cfontcombobox.moc"
