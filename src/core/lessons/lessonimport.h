#pragma once

#include <QString>
#include <QStringList>

// Files a learner hands to a lesson folder, by dropping them or picking
// them: shortcuts are followed, lesson files copied in without replacing
// anything, and what is not a lesson handed back to the caller.
struct LessonImport
{
    QStringList added;   // names of the files copied in, in the order given
    int failed = 0;      // lessons not copied: the name is taken or the copy failed
    QStringList others;  // resolved paths that are not lessons (a dropped picture)
    QStringList notText; // names of lesson files refused because they hold no text
};

enum class ImportFilter
{
    LessonsOnly, // drops: only ".txt" files become lessons
    Everything,  // picked in the file dialog: the learner chose each file
};

// Copies files into the learner's copy of a folder relative to the data roots
// (ending in '\'). A shortcut that cannot be resolved is skipped without
// counting as failed; a file that is no text (IsTextFile) is not copied.
LessonImport ImportLessonFiles(const QStringList& files, const QString& relativeFolder,
                               ImportFilter filter);
