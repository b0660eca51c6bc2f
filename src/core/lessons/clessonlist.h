#pragma once

#include "common/checkedfile.h"

#include <QString>
#include <QStringList>

// The course list: lesson paths relative to the program folder, in course
// order. The current lesson, when there is one, is always the first element
// (lessons before it are never kept), so the list is empty exactly when no
// lesson is current.
//
// File (课程列表.dat in the user's folder): FF FE, then one line per
// element from the current one on, each UTF-16LE text followed by CR LF.
class CLessonList final
{
public:
    // The course list file of a user: program folder + "Users\<name>\课程列表.dat".
    static QString PathFor(const QString& userName);

    void SetPath(const QString& path) { filePath = path; }
    QString Path() const { return filePath; }

    // Restores the list from the file, starting at the line that equals
    // currentFile (ignoring case). Lines before it are dropped; without such
    // a line the list stays empty. Lines that lead out of the lesson and user
    // folders are skipped. False when the file cannot be read or
    // does not start with FF FE.
    bool Load(const QString& currentFile);

    // Writes the list (from the current lesson on) to the file, replacing it
    // whole; on failure the old file stays and error says why.
    bool Save(WriteError* error = nullptr) const;

    void Clear() { lessons.clear(); }

    // Starts a course: the lessons in order, the first one current.
    void SetCourse(const QStringList& course) { lessons = course; }
    void Append(const QString& lesson) { lessons.append(lesson); }

    // Drops the current lesson and returns the next one that exists on disk
    // (missing ones are dropped too); it becomes the current lesson. Empty
    // when the course is over.
    QString GetNextLesson();

    bool IsLastLesson() const { return lessons.size() <= 1; }
    bool HasCurrent() const { return !lessons.isEmpty(); }
    QString Current() const { return lessons.value(0); }
    const QStringList& Lessons() const { return lessons; }

private:
    QString filePath;
    QStringList lessons;
};
