/*
 * Tests the dialog that asks for the name of a colour scheme: which names it refuses, when it asks
 * before overwriting, and what it returns. Messages go to a shared box object that records their
 * text and gives a preset answer; init resets it and the scheme list before each test.
 */
#include "settings/ccsdlg.h"
#include "support/answeringboxes.h"

#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TstCCsDlg : public QObject
{
    Q_OBJECT

    AnsweringBoxes boxes;
    // The built-in schemes come first and the user's Mine last, so the index 4 expected in
    // overwriteAsksFirst changes with the number of built-in ones.
    QList<ColorScheme> schemes;

    // Puts name into the dialog and presses Enter; true when it closed.
    bool Enter(CCsDlg& dlg, const QString& name)
    {
        // False can also mean that the window never appeared, so the refusal tests check the
        // recorded message too.
        dlg.show();
        if (!QTest::qWaitForWindowExposed(&dlg)) return false;
        auto* edit = dlg.findChild<QLineEdit*>();
        edit->setText(name); // QTest types ASCII only

        QTest::keyClick(edit, Qt::Key_Return);
        return !dlg.isVisible();
    }

private Q_SLOTS:
    void init()
    {
        MessageBox::SetCurrent(&boxes);
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
        schemes = BuiltInColorSchemes();
        ColorScheme mine;
        mine.name = u"Mine"_s;
        mine.user = true;
        schemes << mine;
    }
    void cleanup() { MessageBox::SetCurrent(nullptr); }

    void proposedNameIsShown()
    {
        CCsDlg dlg(u"自定义2"_s, schemes);
        QCOMPARE(dlg.windowTitle(), u"配色文案"_s);
        QCOMPARE(dlg.findChild<QLineEdit*>()->text(), u"自定义2"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("32 characters") << QString(32, u'x') << u"名称过长，不能超过31个字符。"_s;
        QTest::newRow("blank") << u"   "_s << u"请输入方案名称。"_s;
        QTest::newRow("reserved, other case")
            << u"方案2 - 白底黑字"_s.toUpper()
            << u"同名的保留配色方案名称已存在，请选择其它名称。"_s;
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        CCsDlg dlg(u"x"_s, schemes);
        QVERIFY(!Enter(dlg, name));
        QCOMPARE(boxes.texts, QStringList{message});
        QVERIFY(dlg.findChild<QLineEdit*>()->hasFocus());
    }

    void thirtyOneCharactersAreAccepted()
    {
        CCsDlg dlg(u"x"_s, schemes);
        // 33 characters go in, but the outer spaces are trimmed before the length is checked,
        // which leaves exactly the permitted 31.
        QVERIFY(Enter(dlg, u" "_s + QString(31, u'y') + u" "_s));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Name(), QString(31, u'y'));
        QCOMPARE(dlg.OverwriteIndex(), -1);
    }

    void overwriteAsksFirst()
    {
        CCsDlg dlg(u"x"_s, schemes);
        boxes.answer = QMessageBox::No;
        // Case is ignored in the comparison, so MINE meets Mine. The question shows the stored
        // spelling, while Name returns the typed one.
        QVERIFY(!Enter(dlg, u"MINE"_s));
        QCOMPARE(boxes.texts, QStringList{u"'Mine'\n\n已经存在，要覆盖吗？"_s});
        boxes.answer = QMessageBox::Yes;
        // The refused dialog is still open and is used again, this time with Yes as the answer.
        QVERIFY(Enter(dlg, u"MINE"_s));
        QCOMPARE(dlg.OverwriteIndex(), 4);
        QCOMPARE(dlg.Name(), u"MINE"_s);
    }
};

QTEST_MAIN(TstCCsDlg)
#include "tst_ccsdlg.moc"
