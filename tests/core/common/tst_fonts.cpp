#include "common/fonts.h"
#include "support/inkdifference.h"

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
    void lookAlikesDiffer_data();
    void lookAlikesDiffer();
    void symbolFamilies();
};

void TstFonts::faceNamesResolve_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("installed");
    QTest::newRow("宋体") << u"宋体"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("SimSun") << u"SimSun"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("新宋体") << u"新宋体"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("楷体") << u"楷体"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("黑体") << u"黑体"_s << u"Noto Sans CJK"_s;
    QTest::newRow("微软雅黑") << u"微软雅黑"_s << u"Noto Sans CJK"_s;
    QTest::newRow("FixedSys") << u"FixedSys"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("Courier New") << u"Courier New"_s << u"DejaVu Sans Mono"_s;
    QTest::newRow("Arial") << u"Arial"_s << u"DejaVu Sans"_s;
    QTest::newRow("Tahoma") << u"Tahoma"_s << u"DejaVu Sans"_s;
}

void TstFonts::faceNamesResolve()
{
    QFETCH(QString, name);
    QFETCH(QString, installed);
    const QFontInfo info(QFont(name, 10));
    QVERIFY2(info.family().startsWith(installed), qPrintable(info.family()));
}

// At the sizes the programs draw them (the interface 9 points, the tips 11,
// the typing view 14: 12, 15 and 19 pixels), the look-alike letters come out
// as different shapes. A zero may share the O's outline in a face of one
// width: its dot or slash is then all that differs, so less is asked of it.
void TstFonts::lookAlikesDiffer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("pairs");
    for (int pixels : {12, 15, 19}) {
        QTest::addRow("宋体 %d", pixels) << u"宋体"_s << pixels << u"l1 lI 0O"_s;
        QTest::addRow("黑体 %d", pixels) << u"黑体"_s << pixels << u"l1 0O"_s;
        QTest::addRow("FixedSys %d", pixels) << u"FixedSys"_s << pixels << u"l1 lI 0O"_s;
        QTest::addRow("Arial %d", pixels) << u"Arial"_s << pixels << u"l1 0O"_s;
    }
}

void TstFonts::lookAlikesDiffer()
{
    QFETCH(QString, name);
    QFETCH(int, pixels);
    QFETCH(QString, pairs);
    QFont font(name);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferFullHinting);
    for (const QString& pair : pairs.split(u' ')) {
        const double difference = InkDifference(font, pair[0], pair[1]);
        const double least = pair == u"0O"_s ? 0.05 : 0.4;
        QVERIFY2(difference >= least, qPrintable(u"%1: %2"_s.arg(pair).arg(difference)));
    }
}

// Dingbats (from fonts-urw-base35, as Ghostscript brings it) draws pictures
// for letters; the faces of text do not.
void TstFonts::symbolFamilies()
{
    QVERIFY(IsSymbolFamily(u"D050000L"_s));
    for (const QString& text :
         {u"DejaVu Sans"_s, u"Noto Serif CJK SC"_s, u"AR PL UMing CN"_s, u"Nimbus Sans"_s})
        QVERIFY2(!IsSymbolFamily(text), qPrintable(text));
}

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
