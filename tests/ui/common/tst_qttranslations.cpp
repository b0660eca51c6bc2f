/*
 * Checks that the standard buttons of a message box change from English to Chinese once
 * InstallQtTranslations has run.
 */
#include "common/qttranslations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's standard buttons speak the interface's language.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsInChinese()
    {
        // This box has to come first: the installation works on the whole application and is not
        // undone here, so the English text can be seen only before it.
        QMessageBox before(QMessageBox::Question, u"t"_s, u"q"_s,
                           QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(before.button(QMessageBox::Yes)->text(), u"&Yes"_s);

        QVERIFY(InstallQtTranslations());
        QMessageBox after(QMessageBox::Question, u"t"_s, u"q"_s,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                              QMessageBox::Cancel);
        QCOMPARE(after.button(QMessageBox::Yes)->text(), u"是(&Y)"_s);
        // Yes and No keep a shortcut letter in brackets, while OK and Cancel are expected without
        // one.
        QCOMPARE(after.button(QMessageBox::No)->text(), u"否(&N)"_s);
        QCOMPARE(after.button(QMessageBox::Ok)->text(), u"确定"_s);
        QCOMPARE(after.button(QMessageBox::Cancel)->text(), u"取消"_s);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
