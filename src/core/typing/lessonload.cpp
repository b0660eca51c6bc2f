/*
 * Turns a lesson file into cells and page starts, in steps that must run in order. Read fills the
 * lesson, PrepareLayout copies the view's layout and measures the characters used, and Paginate
 * lays the cells out on that copy. Read and Paginate keep their outcome in result, while progress
 * and the cancel flag are atomic so that other threads can follow or stop a step.
 */
#include "lessonload.h"

#include "common/errortext.h"
#include "lessons/lessonfilecheck.h"
#include "typing/pagelayout.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Of the 1000 steps of progress, the share of reading: decoding and making
// the cells take far longer than the line walk.
constexpr int ReadShare = 900;

// One hook for all loads, held without a lock: set it while none is reading.
LessonLoad::PieceHook& pieceHook()
{
    static LessonLoad::PieceHook hook;
    return hook;
}

} // namespace

LessonLoad::LessonLoad(const QString& path, int category) : path(path), category(category) {}

// Defined here because the header only declares PageLayout, and unique_ptr needs the full type to
// delete it.
LessonLoad::~LessonLoad() = default;

void LessonLoad::SetPieceHook(PieceHook hook)
{
    pieceHook() = std::move(hook);
}

LessonLoad::Status LessonLoad::Read()
{
    return result = readCells();
}

LessonLoad::Status LessonLoad::readCells()
{
    QFile file;
    switch (OpenLessonFile(file, path)) {
    case LessonFileOpen::Opened:
        break;
    case LessonFileOpen::NotRegular:
        errorString = NotTextLine;
        return OpenFailed;
    case LessonFileOpen::Failed:
        errorString = ErrorText(OpenErrorCode(path), FileAccess::Read);
        return OpenFailed;
    }
    fileSize = file.size();
    lastWrite = QFileInfo(file).lastModified();
    const qint64 size = fileSize;
    // The size goes over in 32 bits, so a larger one is capped instead of wrapping.
    const CellsRead read = ReadLessonCells(
        file, quint32(qMin<qint64>(size, 0xFFFFFFFF)), lesson, [this, size](qint64 done) {
            // 500 of 2000 bytes gives 500 * 900 / 2000 = 225; a size of 0 must not reach the
            // division.
            progress = size > 0 ? int(done * ReadShare / size) : ReadShare;
            if (pieceHook()) pieceHook()(*this);
            return !cancelled;
        });
    switch (read) {
    case CellsRead::Ok:
        progress = ReadShare;
        return Ok;
    case CellsRead::Nothing:
        return Empty;
    case CellsRead::OutOfMemory:
        return OutOfMemory;
    case CellsRead::Cancelled:
        break;
    }
    return Cancelled;
}

bool LessonLoad::PrepareLayout(const PageLayout& view, int most)
{
    // The metrics are lent only for the call: the copy goes to another thread.
    if (!layout) {
        layout = view.Detached();
        layout->SetMetrics(view.Metrics());
        layout->MeasureBlank(lesson.language);
    } else {
        layout->SetMetrics(view.Metrics());
    }
    nextToMeasure = layout->MeasureChars(lesson.used, nextToMeasure, most);
    layout->SetMetrics(nullptr);
    return nextToMeasure >= int(lesson.used.size());
}

LessonLoad::Status LessonLoad::Paginate()
{
    return result = layOutPages();
}

LessonLoad::Status LessonLoad::layOutPages()
{
    // Also the answer when an earlier step was left out or the cells were already taken.
    if (!layout || !lesson.cells) return Empty;
    const qsizetype count = lesson.count;
    const bool done =
        layout->Paginate(lesson.cells.get(), count, category, [this, count](qsizetype at) {
            // Fills the last 100 steps: 300 of 600 cells gives 950.
            progress = ReadShare + int(at * (1000 - ReadShare) / count);
            return !cancelled;
        });
    // The layout returns false both when stopped and when out of memory, so the flag is asked
    // first.
    if (cancelled) return Cancelled;
    if (!done) return OutOfMemory;
    pageStarts = layout->TakePageStarts();
    progress = 1000;
    return Ok;
}

LessonLoad::Status LessonLoad::Run(const PageLayout& view)
{
    const Status read = Read();
    if (read != Ok) return read;
    // The default limit covers all 65536 code units, so one call is enough.
    while (!PrepareLayout(view)) {
    }
    return Paginate();
}
