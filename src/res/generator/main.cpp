// keywell-artwork <output folder>: draws every picture of the programs into
// the folder, at 1x and 2x (the sign-in background at 1x), and writes the resource list artwork.qrc
// that compiles them into keywell_res. Run at build time. The companions' icons (chama-<size>.png,
// zigen-<size>.png) are drawn for the desktop's icon theme only and stay out of the resources: the
// programs draw their own.

#include "common/checkedfile.h"
#include "common/fonts.h"
#include "common/glyphicon.h"
#include "paint.h"
#include "pictures.h"
#include "res/artwork.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct Picture
{
    QStringView name;
    std::function<QImage(int scale)> draw;
};

bool save(const QImage& image, const QString& path)
{
    // PNG keeps colour keys exact; pictures without alpha are stored as RGB.
    const QImage out = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                               : image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && out.save(&buffer, "PNG") &&
           CheckedFile::Write(path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: keywell-artwork <output folder>\n");
        return 2;
    }
    if (const QString missing = MissingFonts(); !missing.isEmpty()) {
        std::fprintf(stderr, "keywell-artwork: fonts missing: %s\n", qPrintable(missing));
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(u"."_s)) {
        std::fprintf(stderr, "keywell-artwork: cannot create %s\n", argv[1]);
        return 1;
    }

    const Picture pictures[] = {
        {Artwork::Keyboard, DrawKeyboard},
        {Artwork::Keypad, DrawKeypad},
        {Artwork::Wubi86, [](int scale) { return DrawRadicalChart(86, scale); }},
        {Artwork::Wubi98, [](int scale) { return DrawRadicalChart(98, scale); }},
        {Artwork::BothHands, DrawBothHands},
        {Artwork::RightHand, DrawRightHand},
        {Artwork::ClockStrip, DrawClockStrip},
        {Artwork::ReturnMark, DrawReturnMark},
        {Artwork::ControlIcons, DrawControlIcons},
        {Artwork::TreeIcons, DrawTreeIcons},
        {Artwork::FontKinds, DrawFontKinds},
        {Artwork::Background, DrawBackground},
        {Artwork::Pause, DrawPausePicture},
    };

    QStringList files;
    bool ok = true;
    const auto write = [&](const QImage& image, const QString& name) {
        if (!save(image, out.filePath(name))) {
            std::fprintf(stderr, "keywell-artwork: cannot write %s\n", qPrintable(name));
            ok = false;
        }
        files << name;
    };
    for (const Picture& picture : pictures) {
        for (int scale : {1, 2}) {
            const QString path = Artwork::Path(picture.name, scale);
            write(picture.draw(scale), path.mid(path.lastIndexOf(u'/') + 1));
        }
    }
    for (int size : Artwork::ProgramIconSizes) {
        const QString path = Artwork::Path(Artwork::ProgramIconName(size));
        write(DrawProgramIcon(size), path.mid(path.lastIndexOf(u'/') + 1));
    }
    // The sign-in dialog shows its background unscaled, at 1x only.
    const QString signIn = Artwork::Path(Artwork::SignIn);
    write(DrawSignInBackground(), signIn.mid(signIn.lastIndexOf(u'/') + 1));
    const QStringList compiled = files;

    // The glyph tiles ask for "宋体", as in the programs.
    RegisterFontSubstitutions();
    for (int size : Artwork::ProgramIconSizes) {
        write(GlyphIconImage(ChamaIconLook(), size), u"chama-%1.png"_s.arg(size));
        write(GlyphIconImage(ZigenIconLook(), size), u"zigen-%1.png"_s.arg(size));
    }

    QString qrc = u"<RCC>\n  <qresource prefix=\"/artwork\">\n"_s;
    for (const QString& file : compiled)
        qrc += u"    <file>"_s + file + u"</file>\n"_s;
    qrc += u"  </qresource>\n</RCC>\n"_s;
    if (!CheckedFile::Write(out.filePath(u"artwork.qrc"_s), qrc.toUtf8())) {
        std::fprintf(stderr, "keywell-artwork: cannot write artwork.qrc\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
