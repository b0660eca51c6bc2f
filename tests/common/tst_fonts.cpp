#include "common/fonts.h"

#include <QFontInfo>
#include <QTest>

class TstFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { RegisterFontSubstitutions(); }
    void faceNamesResolve_data();
    void faceNamesResolve();
};

void TstFonts::faceNamesResolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("installed");
    QTest::newRow("宋体") << u"宋体"_qs << u"AR PL UMing"_qs;
    QTest::newRow("SimSun") << u"SimSun"_qs << u"AR PL UMing"_qs;
    QTest::newRow("FixedSys") << u"FixedSys"_qs << u"DejaVu Sans Mono"_qs;
    QTest::newRow("黑体") << u"黑体"_qs << u"Noto Sans CJK"_qs;
}

void TstFonts::faceNamesResolve()
{
    QFETCH(QString, name);
    QFETCH(QString, installed);
    const QFontInfo info(QFont(name, 10));
    QVERIFY2(info.family().startsWith(installed), qPrintable(info.family()));
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
