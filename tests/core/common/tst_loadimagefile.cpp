#include "common/loadimagefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLoadImageFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QImage sample()
    {
        QImage image(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
        return image;
    }

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("bmp") << u"bmp"_s << true;
        QTest::newRow("png") << u"png"_s << true;
        QTest::newRow("jpeg") << u"jpg"_s << false;
    }
    void decodes()
    {
        QFETCH(QString, format);
        QFETCH(bool, lossless);
        const QString path = dir.filePath(u"picture."_s + format);
        QVERIFY(sample().save(path));
        const QImage image = LoadImageFile(path);
        QCOMPARE(image.size(), QSize(7, 5));
        if (lossless) QCOMPARE(image.convertToFormat(QImage::Format_RGB32), sample());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("write");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        QTest::newRow("not a picture") << QByteArray("just some text\n") << true;
        QTest::newRow("cut png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << true;
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, write);
        const QString path =
            dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        if (write) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(LoadImageFile(path).isNull());
        QVERIFY(LoadImageFile(QString()).isNull());
    }
};

QTEST_GUILESS_MAIN(TestLoadImageFile)
#include "tst_loadimagefile.moc"
