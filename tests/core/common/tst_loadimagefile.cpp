/*
 * Checks picture decoding by writing small files into one temporary folder and reading them back
 * through LoadPngResource and LoadImageFile. Qt Test runs the slots in declaration order, and the
 * order matters: the PNG reader is tried while no image plugin is in the process, and the slot
 * that loads the installed plugins comes last. Successful reads are compared with one 7 by 5
 * sample, by pixels or by size alone, and failed reads must give a null image.
 */
#include "common/loadimagefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

class TestLoadImageFile : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    static QImage sample()
    {
        QImage image(7, 5, QImage::Format_RGB32);
        // Red follows the column and green the row, so swapped axes, rows or channels show up in a
        // comparison. The far corner (6, 4) is (180, 160, 200), still within a byte.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
        return image;
    }

    // A PNG file put together by hand (8-bit RGB, no filtering): writing it
    // with Qt would load the image plugins this test looks for.
    static QByteArray pngBytes(const QImage& image)
    {
        const auto be32 = [](quint32 v) {
            QByteArray b(4, '\0');
            qToBigEndian(v, b.data());
            return b;
        };
        const auto chunk = [&be32](const char* type, const QByteArray& data) {
            // The checksum covers the chunk's type and data but not its length, and the length
            // counts the data alone.
            const QByteArray body = QByteArray(type, 4) + data;
            quint32 crc = 0xFFFFFFFFu;
            for (char c : body) {
                // Without the cast a signed char above 0x7F would be sign-extended and flip the
                // upper 24 bits of the checksum too.
                crc ^= quint8(c);
                for (int k = 0; k < 8; ++k)
                    crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
            }
            return be32(quint32(data.size())) + body + be32(~crc);
        };
        QByteArray rows;
        for (int y = 0; y < image.height(); ++y) {
            // Each PNG row starts with its filter type, and 0 means unfiltered. The sample gives 5
            // rows of 1 + 7 * 3 bytes, 110 in all.
            rows.append('\0');
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                rows.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            }
        }
        // The five bytes are bit depth 8, colour type 2 (RGB), then zero for compression, filter
        // and interlace. The explicit length keeps the zeros, at which a plain C string would end.
        const QByteArray header = be32(quint32(image.width())) + be32(quint32(image.height())) +
                                  QByteArray("\x08\x02\0\0\0", 5);
        // qCompress puts a 4-byte uncompressed size before the zlib stream. IDAT must hold the
        // bare stream, so mid(4) drops it.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
               chunk("IDAT", qCompress(rows).mid(4)) + chunk("IEND", {});
    }

    // Whether any image plugin has been loaded into this process.
    static bool imagePluginLoaded()
    {
        QFile maps(u"/proc/self/maps"_s);
        // An unreadable map counts as a loaded plugin, so the test fails rather than passing
        // without evidence.
        return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
    }

private Q_SLOTS:
    // First, while no plugin is in: the programs' own pictures are read by
    // the built-in PNG reader alone.
    void pngResourceWithoutPlugins()
    {
        const QString png = dir.filePath(u"picture.png"_s);
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(sample()));
        file.close();
        QCOMPARE(LoadPngResource(png).convertToFormat(QImage::Format_RGB32), sample());
        QCOMPARE(LoadPngResource(u":/no/such.png"_s), QImage());
        QFile cut(dir.filePath(u"cut.png"_s));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // Signature, a length of 13 and the type IHDR: 8 + 4 + 4 bytes, ending just where the
        // header data should begin.
        cut.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        cut.close();
        QCOMPARE(LoadPngResource(cut.fileName()), QImage());
        // This has to come before the save and LoadImageFile below, which may bring plugins in.
        QVERIFY(!imagePluginLoaded());
        // Only PNG: a picture in another format is not guessed at.
        const QString bmp = dir.filePath(u"picture.bmp"_s);
        QVERIFY(sample().save(bmp, "bmp"));
        // Proves the bitmap itself is readable, so the null image from LoadPngResource is due to
        // its format.
        QCOMPARE(LoadImageFile(bmp).size(), sample().size());
        QCOMPARE(LoadPngResource(bmp), QImage());
    }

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
        // JPEG changes pixel values, so only its size can be compared.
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
        // The row's tag becomes the file name, so "missing file" looks for missing_file, which
        // nothing has written.
        const QString path =
            dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        if (write) {
            // The block's end closes the file, so its bytes are on disk before LoadImageFile opens
            // it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(LoadImageFile(path).isNull());
        QVERIFY(LoadImageFile(QString()).isNull());
    }

    // The picture dialog offers a kind only when a reader for it is there.
    void pictureFilterOffersWhatLoads()
    {
        // The entries keep a fixed order whatever the order of the formats given, and svg adds
        // none.
        QCOMPARE(PictureFilter({"png", "jpeg", "svg"}),
                 u"JPEG (*.jpg *.jpeg *.jpe *.jfif *.JPG *.JPEG *.JPE *.JFIF);;"
                 u"PNG (*.png *.PNG);;所有文件 (*)"_s);
        QCOMPARE(PictureFilter({}), u"所有文件 (*)"_s);

        // With the installed plugins (last: it loads them all), a picture
        // of every offered kind but the metafiles Qt cannot write decodes.
        const QString filter = PictureFilter();
        QVERIFY2(!filter.contains(u"图元文件"_s), qPrintable(filter));
        QVERIFY(filter.contains(u"PNG (*.png *.PNG)"_s));
        for (const auto& [kind, format] : {std::pair{u"JPEG"_s, "jpeg"},
                                           {u"BMP"_s, "bmp"},
                                           {u"PNG"_s, "png"},
                                           {u"TIFF"_s, "tiff"}}) {
            // Which kinds are offered depends on the plugins installed, so an absent one, such as
            // TIFF, is passed over.
            if (!filter.contains(kind + u" ("_s)) continue;
            const QString path = dir.filePath(u"offered."_s + QLatin1StringView(format));
            QVERIFY(sample().save(path, format));
            QCOMPARE(LoadImageFile(path).size(), sample().size());
        }
    }
};

QTEST_GUILESS_MAIN(TestLoadImageFile)
#include "tst_loadimagefile.moc"
