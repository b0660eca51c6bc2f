/*
 * Builds the filter text for a picture dialog and decodes pictures through QImageReader. The
 * filter keeps the kinds whose format name is among those given, and both loaders turn a failed
 * read into a null image.
 */
#include "loadimagefile.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

QString PictureFilter(const QList<QByteArray>& formats)
{
    struct Kind
    {
        QString label;
        QByteArray format; // as QImageReader names it
        QStringList suffixes;
    };
    static const QList<Kind> kinds = {
        {u"JPEG"_s, "jpeg", {u"jpg"_s, u"jpeg"_s, u"jpe"_s, u"jfif"_s}},
        {u"BMP"_s, "bmp", {u"bmp"_s, u"rle"_s, u"dib"_s}},
        {u"GIF"_s, "gif", {u"gif"_s}},
        {u"PNG"_s, "png", {u"png"_s}},
        {u"TIFF"_s, "tiff", {u"tif"_s, u"tiff"_s}},
        {u"图元文件"_s, "wmf", {u"wmf"_s, u"emf"_s}},
        {u"EXIF"_s, "exif", {u"exif"_s}},
        {u"ICON"_s, "ico", {u"ico"_s}},
    };
    QStringList groups;
    for (const Kind& kind : kinds) {
        if (!formats.contains(kind.format)) continue;
        QStringList patterns;
        for (const QString& suffix : kind.suffixes)
            patterns << u"*."_s + suffix;
        // Capitals are listed as well, for file systems and dialogs that match case: with "png"
        // among the formats the group reads "PNG (*.png *.PNG)".
        for (const QString& suffix : kind.suffixes)
            patterns << u"*."_s + suffix.toUpper();
        groups << kind.label + u" ("_s + patterns.join(u' ') + u')';
    }
    groups << u"所有文件 (*)"_s;
    return groups.join(u";;"_s);
}

QString PictureFilter()
{
    return PictureFilter(QImageReader::supportedImageFormats());
}

QImage LoadImageFile(const QString& path)
{
    if (path.isEmpty()) return {};
    QImageReader reader(path);
    // Pictures are shown as stored, the way the Windows decoder shows them.
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

QImage LoadPngResource(const QString& path)
{
    QImageReader reader(path, "png");
    // Holds the reader to the format named above, so contents that are not PNG fail instead of
    // being tried as other formats.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}
