#pragma once

#include "lessons/lessoncells.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class PageLayout;

// Opening a lesson file, in steps so that the slow ones can run on a worker
// thread while the view keeps painting the lesson it shows:
//   Read (any thread): the file read into cells (ReadLessonCells);
//   PrepareLayout (the thread that owns the view's layout): a detached copy
//     of the layout with every character of the lesson measured, a few at a
//     call if need be;
//   Paginate (any thread): the cells laid into pages on that copy.
// Cancel may come from any thread at any moment: the step under way stops
// soon after and says Cancelled. Nothing of the view changes until it
// takes the result (TypingRun::AdoptLesson).
class LessonLoad final
{
public:
    enum Status
    {
        Ok,
        OpenFailed,  // ErrorString says why
        Empty,       // no cell came out of the file
        OutOfMemory, // the cells or the pages did not fit
        Cancelled,
    };

    LessonLoad(const QString& path, int category);
    ~LessonLoad();
    LessonLoad(const LessonLoad&) = delete;
    LessonLoad& operator=(const LessonLoad&) = delete;

    Status Read();
    // Measures at most most characters a call; true once all are.
    bool PrepareLayout(const PageLayout& layout, int most = 65536);
    Status Paginate();
    // Read, PrepareLayout and Paginate on the calling thread.
    Status Run(const PageLayout& layout);

    // What the last step ended in.
    Status Result() const { return result; }

    void Cancel() { cancelled = true; }
    bool IsCancelled() const { return cancelled; }
    // How far the load is, 0 to 1000; reading takes the most of it.
    int Progress() const { return progress; }

    QString Path() const { return path; }
    qint64 FileSize() const { return fileSize; }
    QString ErrorString() const { return errorString; }
    QString EncodingName() const { return lesson.encodingName; }
    QDateTime LastWrite() const { return lastWrite; }
    TextLanguage Language() const { return lesson.language; }
    qsizetype TextLength() const { return lesson.count; }
    // The copy the pages were laid out on (after PrepareLayout).
    const PageLayout* Layout() const { return layout.get(); }
    // The cells and pages, handed over once.
    CellBuffer TakeCells() { return std::move(lesson.cells); }
    std::vector<qsizetype> TakePageStarts() { return std::move(pageStarts); }

    // Test seam: called on the reading thread after each piece of the file
    // (the load's progress and cancellation can be watched from it).
    using PieceHook = std::function<void(const LessonLoad&)>;
    static void SetPieceHook(PieceHook hook);

private:
    // The work of Read and Paginate, whose results they keep.
    Status readCells();
    Status layOutPages();

    QString path;
    int category;
    qint64 fileSize = 0;
    QString errorString;
    QDateTime lastWrite;
    LessonCells lesson;
    std::unique_ptr<PageLayout> layout;
    int nextToMeasure = 0;
    std::vector<qsizetype> pageStarts;
    Status result = Ok;
    std::atomic<bool> cancelled = false;
    std::atomic<int> progress = 0;
};
