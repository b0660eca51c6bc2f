/*
 * Brings new lessons into a folder, from text or from existing files, and decides whether a lesson
 * may be opened, with the questions and warnings this takes. SaveText() runs AskName() and then
 * Write(); an empty path from it means that nothing was saved. AddFiles() shows no messages itself
 * but returns a result that ReportFailures() can put into words.
 */
#include "lessonimporter.h"

#include "common/clock.h"
#include "common/messagebox.h"
#include "common/outsideprograms.h"
#include "common/programfolder.h"
#include "common/waitcursor.h"
#include "lessons/cinputfndlg.h"
#include "lessons/coursetree.h"
#include "lessons/lessonfilecheck.h"
#include "lessons/savetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The size in bytes above which MayOpen() asks first. It is shared by all importers, so
// SetLargeSize() changes it for each of them.
qint64 largeSize = LargeLessonSize;

} // namespace

LessonImporter::LessonImporter(QWidget* parent, const Clock& clock) : parent(parent), clock(clock)
{
}

QString LessonImporter::AskName(const QString& relativeFolder, const QString& categoryCaption) const
{
    CInputFnDlg dlg(SaveText::ProposedName(clock.Now()), relativeFolder,
                    u"[ %1 ]"_s.arg(categoryCaption), parent);
    // A cancel gives an empty name, which SaveText() takes as the sign to stop.
    if (dlg.exec() != QDialog::Accepted) return {};
    // The dialog has already asked about replacing an existing file, so Overwrite() is not passed
    // on.
    return dlg.FileName();
}

bool LessonImporter::Write(const QString& relativePath, const QString& text) const
{
    const QString path = WritablePath(relativePath);
    QString error;
    if (SaveText::WriteLesson(path, text, &error)) return true;
    MessageBox::Warning(parent,
                        u"无法写入文件“%1”。\n%2"_s.arg(QDir::toNativeSeparators(path), error));
    return false;
}

QString LessonImporter::SaveText(const QString& text, const QString& relativeFolder,
                                 const QString& categoryCaption) const
{
    // Checked before the dialog opens, so nobody is asked to name a text that has no content.
    if (text.isEmpty()) return {};
    const QString name = AskName(relativeFolder, categoryCaption);
    // The name is tested first: with an empty one, Write() would be given the bare folder as its
    // path.
    if (name.isEmpty() || !Write(relativeFolder + name, text)) return {};
    return relativeFolder + name;
}

LessonImport LessonImporter::AddFiles(const QStringList& files, const QString& relativeFolder,
                                      ImportFilter filter) const
{
    // Lives until the function returns and so spans the whole import.
    WaitCursor wait;
    return ImportLessonFiles(files, relativeFolder, filter);
}

void LessonImporter::ReportFailures(const LessonImport& import) const
{
    if (!import.notText.isEmpty())
        MessageBox::Warning(parent, import.notText.join(u'\n') + u'\n' + NotTextLine);
    // Both messages can appear, one after the other. With 3 files added and 1 failed this one
    // reads "共添加 3 个文件，失败 1 个。".
    if (import.failed > 0)
        MessageBox::Plain(
            parent,
            u"共添加 %1 个文件，失败 %2 个。"_s.arg(import.added.size()).arg(import.failed));
}

bool LessonImporter::MayOpen(const QString& nativePath, bool askSize) const
{
    QFile file;
    const LessonFileOpen opened = OpenLessonFile(file, nativePath);
    // What cannot be opened, the load says why.
    if (opened == LessonFileOpen::Failed) return true;
    const QString name = QFileInfo(nativePath).fileName();
    // The kind of file is tested first, so IsTextFile() is not run on something other than a
    // regular file.
    if (opened == LessonFileOpen::NotRegular || !IsTextFile(file)) {
        MessageBox::Warning(parent, name + u'\n' + NotTextLine);
        return false;
    }
    const qint64 size = file.size();
    // A file of exactly the limit opens without a question. Turning askSize off skips the question
    // only; the text check above has been made by then.
    if (!askSize || size <= largeSize) return true;
    return MessageBox::Question(parent,
                                u"%1\n这个文件有 %2，打开它可能要花一些时间。\n要打开吗？"_s.arg(
                                    name, CourseTree::FormatFileSize(quint64(size))),
                                true);
}

void LessonImporter::SetLargeSize(qint64 bytes)
{
    // Zero or a negative value brings back the default.
    largeSize = bytes > 0 ? bytes : LargeLessonSize;
}

void LessonImporter::OpenOutside(Outside program, const QString& nativePath)
{
    switch (program) {
    case Outside::TextEditor:
        OutsidePrograms::OpenWithTextEditor(nativePath);
        break;
    case Outside::RichTextEditor:
        OutsidePrograms::OpenWithRichTextEditor(nativePath);
        break;
    case Outside::WordProcessor:
        OutsidePrograms::OpenWithWordProcessor(nativePath);
        break;
    case Outside::FileManager:
        OutsidePrograms::ShowInFileManager(nativePath);
        break;
    }
}
