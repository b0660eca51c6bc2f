#pragma once

#include "lessons/lessonimport.h"

#include <QString>

class Clock;
class QWidget;

// How the typing view and the course dialog turn outside things into lessons
// and hand lessons to outside programs: the name dialog, the checked write,
// the copy of dropped or picked files and the message on failures. Folders
// are relative to the program folder and end in '\'.
class LessonImporter
{
public:
    LessonImporter(QWidget* parent, const Clock& clock);

    // Asks for a new lesson's name in folder, proposing one from the clock;
    // the name with ".txt", or empty when the learner cancelled.
    QString AskName(const QString& relativeFolder, const QString& categoryCaption) const;
    // Writes text as the lesson file; a failure is told to the learner.
    bool Write(const QString& relativePath, const QString& text) const;
    // AskName, then Write: the new lesson's relative path, or empty.
    QString SaveText(const QString& text, const QString& relativeFolder,
                     const QString& categoryCaption) const;

    // Copies the files in, with a wait cursor meanwhile.
    LessonImport AddFiles(const QStringList& files, const QString& relativeFolder,
                          ImportFilter filter) const;
    // "<names>\n不是文本文件" for files refused as no text, then
    // "共添加 %d 个文件，失败 %d 个。" when some failed; nothing otherwise.
    void ReportFailures(const LessonImport& import) const;

    // Asked before a lesson file is opened. A file that is no text is
    // refused with "<name>\n不是文本文件"; with askSize, one larger than
    // LargeLessonSize is opened only when the learner says yes. True when
    // the file may be opened, also when it cannot be read (the opener says
    // why).
    bool MayOpen(const QString& nativePath, bool askSize = true) const;
    // Test seam: the size above which MayOpen asks; 0 puts LargeLessonSize back.
    static void SetLargeSize(qint64 bytes);

    enum class Outside
    {
        TextEditor,
        RichTextEditor,
        WordProcessor,
        FileManager,
    };
    // Opens a native path with an outside program, without waiting.
    static void OpenOutside(Outside program, const QString& nativePath);

private:
    QWidget* parent;
    const Clock& clock;
};
