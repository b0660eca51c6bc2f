// libFuzzer target: a dropped freedesktop link file (.desktop), resolved to
// the lesson it points at. "@SCRATCH@" in the input stands for this process's
// scratch folder, where a lesson file lies, so links can reach a real file.
#include "common/resolveshortcut.h"
#include "fuzzinput.h"

#include <QByteArray>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString lesson = FuzzInput::WriteScratch(u"第一课.txt"_s, "abc\r\n");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bytes.replace("@SCRATCH@", FuzzInput::ScratchFolder().toUtf8());
    const QString path = FuzzInput::WriteScratch(u"link.desktop"_s, bytes);
    Check(IsShortcut(path), "a .desktop file is a shortcut");
    const QString target = ResolveShortcut(path);
    Check(target.isEmpty() || QFileInfo(target).isFile(), "link resolved to no file");
    (void)lesson;
    return 0;
}
