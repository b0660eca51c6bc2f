#include "lessoncells.h"

#include "lessons/lessonchars.h"

#include <QIODevice>
#include <QStringDecoder>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace {

// Cells as they come, into a buffer sized for the most the bytes can make;
// what is not used is given back at the end.
class CellSink
{
public:
    CellSink(LessonCells& out, qsizetype most) : out(out), capacity(most + 1)
    {
        out.cells = AllocateCells(capacity);
        if (!out.cells) throw std::bad_alloc();
        adviseHugePages();
    }

    void Add(QStringView units)
    {
        if (units.isEmpty()) return;
        // Never more cells than units; grow only if a decoder ever broke that.
        if (out.count + units.size() + 1 > capacity) resize(out.count + units.size() + 1);
        CHARDATA* first = out.cells.get() + out.count;
        const qsizetype made = stream.Append(units, first);
        for (qsizetype i = 0; i < made; ++i)
            out.used.set(first[i].target);
        out.count += made;
    }

    void Finish()
    {
        out.cells[out.count] = CHARDATA{};
        // A shrink that fails only keeps the room.
        if (out.count + 1 < capacity) {
            if (auto* shrunk = static_cast<CHARDATA*>(
                    std::realloc(out.cells.get(), size_t(out.count + 1) * sizeof(CHARDATA)))) {
                (void)out.cells.release();
                out.cells.reset(shrunk);
                capacity = out.count + 1;
            }
        }
        bool chinese = false, ascii = false;
        for (int c = 0; c < 65536 && !chinese; ++c) {
            if (!out.used.test(size_t(c))) continue;
            if (IsChineseChar(char16_t(c))) chinese = true;
            if (c <= 0x7F) ascii = true;
        }
        out.language = chinese ? TextLanguage::Chinese
                       : ascii ? TextLanguage::English
                               : TextLanguage::Other;
    }

private:
    // Filling hundreds of MB of fresh cells page by page spends most of its
    // time in page faults; huge pages take 512 times fewer.
    void adviseHugePages()
    {
        constexpr uintptr_t Huge = 2 * 1024 * 1024;
        const auto start = reinterpret_cast<uintptr_t>(out.cells.get());
        const uintptr_t end = start + uintptr_t(capacity) * sizeof(CHARDATA);
        const uintptr_t first = (start + Huge - 1) & ~(Huge - 1);
        if (end > first + Huge)
            ::madvise(reinterpret_cast<void*>(first), (end - first) & ~(Huge - 1), MADV_HUGEPAGE);
    }

    void resize(qsizetype cells)
    {
        auto* moved =
            static_cast<CHARDATA*>(std::realloc(out.cells.get(), size_t(cells) * sizeof(CHARDATA)));
        if (!moved) throw std::bad_alloc();
        (void)out.cells.release();
        out.cells.reset(moved);
        capacity = cells;
    }

    LessonCells& out;
    qsizetype capacity;
    LessonCharStream stream;
};

// How many bytes at the end of a piece of UTF-8 may begin a character that
// the next piece completes: they wait for it. (Qt's decoder, kept across
// calls, loses the byte after a sequence cut at a call's end when the
// sequence proves invalid; every call ending where a character ends gives
// what one call over the whole file gives.)
qsizetype utf8Unfinished(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 3; --i) {
        const auto b = uchar(bytes[i]);
        if (b < 0x80) return 0;
        if (b < 0xC0) continue; // a continuation byte: look further back
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        return n - i < length ? n - i : 0;
    }
    return 0;
}

CellsRead readCells(QIODevice& file, quint32 budget, LessonCells& out,
                    const std::function<bool(qint64)>& carryOn, qsizetype pieceSize)
{
    const qint64 n = budget;
    LessonEncoding encoding;
    const bool positioned = ReadLessonEncoding(file, n, encoding);
    out.encodingName = encoding.Name();
    if (!positioned || n == 0) return CellsRead::Nothing;
    using enum LessonEncoding::Kind;
    const LessonEncoding::Kind kind = encoding.kind;
    const qint64 skip = encoding.markSize;

    qint64 left = n - skip;
    // No room is taken for bytes a file cannot give any more.
    if (!file.isSequential()) left = qMin(left, qMax<qint64>(0, file.bytesAvailable()));
    if (left <= 0) return CellsRead::Nothing;
    const bool utf16 = kind == Utf16Le || kind == Utf16Be;
    CellSink sink(out, utf16 ? (left + 1) / 2 : left + 1);

    // GBK keeps its state across pieces, so a character may be cut between
    // two of them; UTF-8 pieces end where a character ends.
    QStringDecoder decoder;
    if (kind == Utf8)
        decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                           QStringDecoder::Flag::ConvertInitialBom);
    else if (kind == Ansi)
        decoder = QStringDecoder("GBK", QStringDecoder::Flag::ConvertInitialBom);
    QByteArray unfinished; // the start of a UTF-8 character cut by a piece's end
    if (!utf16 && !decoder.isValid()) return CellsRead::Nothing;

    QByteArray piece(qMin(pieceSize, left) + 1, Qt::Uninitialized);
    std::vector<char16_t> units;
    int oddByte = -1; // a UTF-16 byte waiting for its partner
    qint64 read = 0;
    auto decode = [&](QByteArrayView bytes) {
        units.resize(size_t(decoder.requiredSpace(bytes.size())));
        const QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(units.data()), bytes);
        return QStringView(units.data(), end - reinterpret_cast<const QChar*>(units.data()));
    };
    auto pair = [&](uchar first, uchar second) {
        return kind == Utf16Le ? char16_t(first | (second << 8)) : char16_t((first << 8) | second);
    };
    while (left > 0) {
        const qint64 got = file.read(piece.data(), qMin<qint64>(pieceSize, left));
        if (got <= 0) break;
        left -= got;
        read += got;
        const auto* bytes = reinterpret_cast<const uchar*>(piece.constData());
        if (utf16) {
            units.resize(size_t(got / 2 + 1));
            qsizetype u = 0, i = 0;
            if (oddByte >= 0) {
                units[size_t(u++)] = pair(uchar(oddByte), bytes[i++]);
                oddByte = -1;
            }
            for (; i + 1 < got; i += 2)
                units[size_t(u++)] = pair(bytes[i], bytes[i + 1]);
            if (i < got) oddByte = bytes[i];
            sink.Add(QStringView(units.data(), u));
        } else if (kind == Utf8) {
            QByteArrayView whole(bytes, got);
            QByteArray joined;
            if (!unfinished.isEmpty()) {
                joined = unfinished + whole.toByteArray();
                whole = joined;
            }
            const qsizetype wait = utf8Unfinished(whole);
            sink.Add(decode(whole.chopped(wait)));
            unfinished = whole.last(wait).toByteArray();
        } else {
            sink.Add(decode(QByteArrayView(bytes, got)));
        }
        if (carryOn && !carryOn(read)) return CellsRead::Cancelled;
    }
    if (read == 0) return CellsRead::Nothing;
    if (utf16) {
        // A trailing odd byte becomes a code unit whose other byte is zero.
        if (oddByte >= 0) {
            const char16_t last = pair(uchar(oddByte), 0);
            sink.Add(QStringView(&last, 1));
        }
    } else {
        // The decoders are given a terminating zero, as DecodeMultiByte is:
        // a sequence cut by the end of the file is judged against it.
        unfinished.append('\0');
        const QStringView tail = decode(unfinished);
        sink.Add(tail.chopped(1));
    }
    sink.Finish();
    return out.count > 0 ? CellsRead::Ok : CellsRead::Nothing;
}

} // namespace

CellsRead ReadLessonCells(QIODevice& file, quint32 budget, LessonCells& out,
                          const std::function<bool(qint64)>& carryOn, qsizetype pieceSize)
{
    out = LessonCells{};
    try {
        const CellsRead result =
            readCells(file, budget, out, carryOn, qMax<qsizetype>(pieceSize, 1));
        if (result != CellsRead::Ok) {
            out.cells.reset();
            out.count = 0;
        }
        return result;
    } catch (const std::bad_alloc&) {
        out.cells.reset();
        out.count = 0;
        return CellsRead::OutOfMemory;
    }
}
