#include "common/fonts.h"

#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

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
    QTest::newRow("宋体") << u"宋体"_s << u"AR PL UMing"_s;
    QTest::newRow("SimSun") << u"SimSun"_s << u"AR PL UMing"_s;
    QTest::newRow("FixedSys") << u"FixedSys"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("黑体") << u"黑体"_s << u"Noto Sans CJK"_s;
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
