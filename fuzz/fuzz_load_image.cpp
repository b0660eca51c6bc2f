// libFuzzer target: any picture file, decoded by the loader the background
// picture goes through (every format the installed image plugins read).
// Only this program's code is instrumented: a fault inside a decoder shows
// as a crash, not as a sanitizer report.
#include "common/loadimagefile.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Pictures that would take more than this are refused like broken ones;
    // it keeps each run short without changing which code runs.
    QImageReader::setAllocationLimit(32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage image = LoadImageFile(FuzzInput::WriteScratch(u"picture"_s, bytes));
    if (!image.isNull()) Check(image.width() > 0 && image.height() > 0, "empty picture");
    return 0;
}
