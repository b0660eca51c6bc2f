#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The rules of the course tree that need no window: what a folder shows, in
// which order, how big a file reads, and which lessons form a course.
namespace CourseTree {

// Item kinds double as the icon index in the tree picture.
enum Kind : int
{
    Folder = 0,      // category folder or subfolder
    Lesson = 1,      // any other lesson file
    BuiltIn = 2,     // built-in lesson of a category with a keyboard
    GroupClosed = 3, // lesson group, collapsed
    GroupOpen = 4,   // lesson group, expanded
    Drill = 5,       // a lesson made on request (shown with the lesson icon)
};

inline bool IsFile(int kind)
{
    return kind == Lesson || kind == BuiltIn;
}
inline bool IsFolderOrFile(int kind)
{
    return kind == Folder || IsFile(kind);
}
inline bool IsGroup(int kind)
{
    return kind == GroupClosed || kind == GroupOpen;
}

struct Entry
{
    QString name;
    int kind = Lesson;
    bool holdsLesson = false; // folders: whether it directly holds a .txt file
};

// "1023 B", "1.00 KB", "1.49 KB" (the second decimal cut toward zero), up to EB.
QString FormatFileSize(quint64 bytes);

// Whether a file name ends in ".txt", ignoring case.
bool IsLessonFileName(const QString& name);

// Whether the folder relative to the data roots (ending in '\') directly
// holds a lesson file, in the learner's copy or the built-in one.
bool FolderHoldsLesson(const QString& relativeFolder);

// True when a sorts before b: built-in lessons, then folders, then other
// lesson files; within a kind by name, ignoring case, in the locale's order.
bool SortsBefore(const Entry& a, const Entry& b);

// The subfolders and lesson files of a folder relative to the data roots
// (ending in '\'), sorted: the learner's and the built-in ones merged by
// name, the learner's copy of a name standing for both. A file is built-in
// when the category has a keyboard and its path is one of the category's
// built-in lessons.
QList<Entry> ListFolder(const QString& relativeFolder, int category);

// Path components split at '\' or '/', empty ones skipped.
QStringList SplitPath(const QString& path);

// The course that starts at the chosen lesson: it and each following sibling
// (in tree order) for as long as they are built-in lessons, each as folder +
// name. Empty when the chosen entry is not a built-in lesson.
QStringList CourseFrom(const QString& relativeFolder, const QList<Entry>& siblings, int chosen);

} // namespace CourseTree
