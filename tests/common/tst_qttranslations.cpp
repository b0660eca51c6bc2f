#include "common/qttranslations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's standard buttons speak the interface's language.
class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsInChinese()
    {
        QMessageBox before(QMessageBox::Question, u"t"_qs, u"q"_qs,
                           QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(before.button(QMessageBox::Yes)->text(), u"&Yes"_qs);

        QVERIFY(InstallQtTranslations());
        QMessageBox after(QMessageBox::Question, u"t"_qs, u"q"_qs,
                          QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok |
                              QMessageBox::Cancel);
        QCOMPARE(after.button(QMessageBox::Yes)->text(), u"是(&Y)"_qs);
        QCOMPARE(after.button(QMessageBox::No)->text(), u"否(&N)"_qs);
        QCOMPARE(after.button(QMessageBox::Ok)->text(), u"确定"_qs);
        QCOMPARE(after.button(QMessageBox::Cancel)->text(), u"取消"_qs);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
