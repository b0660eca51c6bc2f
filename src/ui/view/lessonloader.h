#pragma once

#include <QtGlobal>

class LessonLoad;
class PageLayout;
class QWidget;

// Runs a LessonLoad for the typing view. A small file is read at once; a
// larger one on a worker thread behind a modal progress dialog that can be
// cancelled, so that the window keeps painting the lesson it shows and
// nothing reaches it meanwhile.
class LessonLoader final
{
public:
    // Above this size a lesson loads behind the progress dialog: a smaller
    // one takes a few tens of milliseconds at most.
    static constexpr qint64 BackgroundSize = 2 * 1024 * 1024;

    // False when the learner cancelled; otherwise the load's own status
    // tells how it went. layout is the view's, which stays untouched.
    static bool Run(QWidget* parent, LessonLoad& load, const PageLayout& layout);

    // Test seam: the size above which loads run behind the dialog;
    // negative puts BackgroundSize back.
    static void SetBackgroundSize(qint64 bytes);
};
