// libFuzzer target: a lesson read a piece at a time into cells must give
// exactly the cells of the whole text read at once, wherever the pieces are
// cut (the first byte picks their size); the text test must hold on any
// bytes.
#include "lessons/lessoncells.h"
#include "lessons/lessonchars.h"
#include "lessons/lessonfilecheck.h"
#include "lessons/lessontext.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const qsizetype piece = data[0] % 16 + 1;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    (void)IsTextStart(bytes);

    QBuffer whole(&bytes);
    whole.open(QIODevice::ReadOnly);
    QString text, name;
    const bool read = ReadLessonText(whole, quint32(bytes.size()), false, text, name);
    const qsizetype count = read ? LessonChars(text) : 0;
    std::vector<CHARDATA> expected(static_cast<size_t>(count));
    LessonChars(text, expected.data());

    QBuffer pieces(&bytes);
    pieces.open(QIODevice::ReadOnly);
    LessonCells cells;
    const CellsRead result = ReadLessonCells(pieces, quint32(bytes.size()), cells, {}, piece);
    if (cells.encodingName != name) std::abort();
    if ((result == CellsRead::Ok) != (count > 0)) std::abort();
    if (result != CellsRead::Ok) return 0;
    if (cells.count != count || cells.language != TextLanguageOf(text)) std::abort();
    for (qsizetype i = 0; i < count; ++i)
        if (cells.cells[i].target != expected[size_t(i)].target) std::abort();
    if (cells.cells[count].target != 0) std::abort();
    return 0;
}
