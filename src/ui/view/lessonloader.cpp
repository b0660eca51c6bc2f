/*
 * Loads a lesson directly or, above a size limit, in three steps under a modal dialog: a worker
 * reads, this thread measures, a second worker paginates. A 30 ms timer drives the steps and
 * learns from stepDone that a worker has finished.
 */
#include "lessonloader.h"

#include "common/messagebox.h"
#include "typing/lessonload.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

qint64 backgroundSize = LessonLoader::BackgroundSize;

} // namespace

void LessonLoader::SetBackgroundSize(qint64 bytes)
{
    backgroundSize = bytes >= 0 ? bytes : BackgroundSize;
}

bool LessonLoader::Run(QWidget* parent, LessonLoad& load, const PageLayout& layout)
{
    // A missing file has size 0 and so takes this path too.
    if (QFileInfo(load.Path()).size() <= backgroundSize) {
        load.Run(layout);
        return true;
    }

    QProgressDialog dialog(parent);
    dialog.setWindowTitle(MessageBox::Title());
    dialog.setLabelText(u"正在打开“%1”，请稍候……"_s.arg(QFileInfo(load.Path()).fileName()));
    dialog.setCancelButtonText(u"取消"_s);
    dialog.setRange(0, 1000);
    dialog.setMinimumDuration(0);
    // Otherwise the dialog would reset and close itself on reaching 1000.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setWindowModality(Qt::ApplicationModal);

    // The reading and the line walk run on the worker; measuring the new
    // characters needs the fonts, so it runs here between the two, a few
    // hundred at a time.
    enum
    {
        Reading,
        Measuring,
        Paginating,
    } step = Reading;
    std::atomic<bool> stepDone = false;
    std::thread worker([&] {
        load.Read();
        stepDone = true;
    });
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (step == Measuring && load.PrepareLayout(layout, 300)) {
            step = Paginating;
            // The first worker was joined before Measuring began; assigning over a joinable thread
            // ends the program.
            worker = std::thread([&] {
                load.Paginate();
                stepDone = true;
            });
        } else if (stepDone) {
            worker.join();
            // Cleared so that the next ticks do not take the reading's end for the pagination's.
            stepDone = false;
            if (step == Reading && load.Result() == LessonLoad::Ok && !load.IsCancelled()) {
                step = Measuring;
            } else {
                // Also reached after a failed read: Run then returns true and the load's status
                // tells the failure.
                dialog.accept();
                return;
            }
        }
        // Last: a modal progress dialog handles events inside setValue.
        dialog.setValue(load.Progress());
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        load.Cancel();
        dialog.reject();
    });
    poll.start();
    const bool finished = dialog.exec() == QDialog::Accepted && !load.IsCancelled();
    poll.stop();
    if (!finished) load.Cancel();
    // The worker uses locals of this function, so it must end before they go.
    if (worker.joinable()) worker.join();
    return finished;
}
