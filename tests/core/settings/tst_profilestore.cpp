#include "settings/profilestore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TstProfileStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodeBytes_data();
    void encodeBytes();
    void decodeBytes_data();
    void decodeBytes();
    void operationsGoStraightToTheFile();
    void withoutFileDefaultsAndFailedWrites();
    void longTextIsCut();
};

void TstProfileStore::encodeBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("letters");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("1F A0") << QByteArray("\x1F\xA0") << u"PBAK"_s;
    QTest::newRow("00 FF") << QByteArray("\x00\xFF", 2) << u"AAPP"_s;
    QTest::newRow("01 10 7E") << QByteArray("\x01\x10\x7E") << u"BAABOH"_s;
}

void TstProfileStore::encodeBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, letters);
    QCOMPARE(ProfileStore::EncodeBytes(bytes), letters);
    QCOMPARE(ProfileStore::DecodeBytes(letters), bytes);
}

void TstProfileStore::decodeBytes_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("odd last letter ignored") << u"PBA"_s << QByteArray("\x1F");
    QTest::newRow("single letter") << u"P"_s << QByteArray();
    // Letters past 'P' wrap modulo 256: 'Q' is 16, so "AQ" = 16 * 16 = 0x00.
    QTest::newRow("letters past P") << u"AQ"_s << QByteArray("\x00", 1);
    QTest::newRow("Z low") << u"ZA"_s << QByteArray("\x19");
    // 'a' is 32 past 'A': 32 + 16 * 32 = 544, and 544 mod 256 = 0x20.
    QTest::newRow("lower case") << u"aa"_s << QByteArray("\x20");
}

void TstProfileStore::decodeBytes()
{
    QFETCH(QString, letters);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ProfileStore::DecodeBytes(letters), bytes);
}

void TstProfileStore::operationsGoStraightToTheFile()
{
    QTemporaryDir dir;
    ProfileStore store;
    const QString path = dir.filePath(u"tom.tcfg"_s);
    store.SetFile(path);
    QCOMPARE(store.GetProfileInt(u"MainWnd", u"left", -5), -5);
    QVERIFY(store.WriteProfileInt(u"MainWnd", u"left", 17));
    QVERIFY(store.WriteProfileString(u"InterFace", u"ChiFontName", u"宋体"_s));
    QVERIFY(store.WriteProfileBinary(u"ChiTest", u"RecordData", QByteArray("\x1F\xA0")));
    QVERIFY(store.WriteProfileBinary(u"EngTest", u"RecordData", QByteArray()));

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[MainWnd]\r\nleft=17\r\n"
                                     "[InterFace]\r\nChiFontName=\xCB\xCE\xCC\xE5\r\n"
                                     "[ChiTest]\r\nRecordData=PBAK\r\n"
                                     "[EngTest]\r\nRecordData=\r\n"));

    // A second store on the same file sees every value at once.
    ProfileStore other;
    other.SetFile(path);
    QCOMPARE(other.GetProfileInt(u"mainwnd", u"LEFT", 0), 17);
    QCOMPARE(other.GetProfileString(u"InterFace", u"ChiFontName", {}), u"宋体"_s);
    QByteArray bytes;
    QVERIFY(other.GetProfileBinary(u"ChiTest", u"RecordData", bytes));
    QCOMPARE(bytes, QByteArray("\x1F\xA0"));
    QVERIFY(!other.GetProfileBinary(u"EngTest", u"RecordData", bytes));
    QVERIFY(bytes.isEmpty());
    QVERIFY(!other.GetProfileBinary(u"OtherTest", u"RecordData", bytes));
}

void TstProfileStore::withoutFileDefaultsAndFailedWrites()
{
    ProfileStore store;
    QCOMPARE(store.GetProfileInt(u"A", u"k", 3), 3);
    QCOMPARE(store.GetProfileString(u"A", u"k", u"d"_s), u"d"_s);
    QVERIFY(!store.WriteProfileInt(u"A", u"k", 1));
    QVERIFY(!store.WriteProfileString(u"A", u"k", u"v"_s));
    QByteArray bytes;
    QVERIFY(!store.GetProfileBinary(u"A", u"k", bytes));
}

void TstProfileStore::longTextIsCut()
{
    QTemporaryDir dir;
    ProfileStore store;
    store.SetFile(dir.filePath(u"x.tcfg"_s));
    QVERIFY(store.WriteProfileString(u"A", u"k", QString(5000, u'x')));
    QCOMPARE(store.GetProfileString(u"A", u"k", {}).size(), 4095);
    // So a byte block read back holds at most 2047 bytes.
    QVERIFY(store.WriteProfileBinary(u"A", u"b", QByteArray(3000, '\x5A')));
    QByteArray bytes;
    QVERIFY(store.GetProfileBinary(u"A", u"b", bytes));
    QCOMPARE(bytes, QByteArray(2047, '\x5A'));
}

QTEST_GUILESS_MAIN(TstProfileStore)
#include "tst_profilestore.moc"
