// libFuzzer target: what a drag offers the typing view and the course tree.
// Each part of the input is one offered format: its name on the first line,
// its bytes after it. Text is taken by its charset; links are taken as the
// views take dropped files, and each local file is asked whether it is a
// shortcut.
#include "common/droppedtext.h"
#include "common/resolveshortcut.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QMimeData mime;
    for (const QByteArray& part : FuzzInput::Split(data, size, 6)) {
        const qsizetype eol = part.indexOf('\n');
        const QString format = QString::fromUtf8(eol < 0 ? part : part.left(eol));
        if (format.isEmpty()) continue;
        mime.setData(format, eol < 0 ? QByteArray() : part.mid(eol + 1));
    }

    QString text;
    const bool offered = OffersDroppedText(mime);
    const bool taken = DroppedText(mime, text);
    Check(offered || !taken, "text taken that was not offered");
    if (!taken) Check(text.isEmpty(), "text left after a refusal");
    Check(!text.endsWith(QChar(0)), "text ends in a zero");

    for (const QUrl& url : mime.urls())
        if (url.isLocalFile()) (void)IsShortcut(url.toLocalFile());
    return 0;
}
