/*
 * Keeps the rest of a course as a list headed by the current lesson, and moves it to and from a
 * UTF-16LE file. Load rebuilds it from the line naming the current lesson, GetNextLesson shortens
 * it from the front, and Save writes what is left. Load and Save both use filePath, so SetPath
 * comes first.
 */
#include "clessonlist.h"

#include "common/programfolder.h"
#include "currentlesson.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString CLessonList::PathFor(const QString& userName)
{
    return WritablePath(u"Users\\"_s + userName + u"\\课程列表.dat"_s);
}

bool CLessonList::Load(const QString& currentFile)
{
    // Cleared before the file is opened, so a failed load leaves an empty list, not the previous
    // course.
    lessons.clear();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (file.read(2) != QByteArrayView("\xFF\xFE")) return false;
    const QByteArray bytes = file.readAll();
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    bool started = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        qsizetype begin = 0;
        while (begin < line.size() && line[begin].isSpace())
            ++begin;
        qsizetype end = line.size();
        // Takes off the CR that Save writes before each LF.
        while (end > begin && (line[end - 1] == u' ' || line[end - 1] == u'\r'))
            --end;
        const QStringView item = line.sliced(begin, end - begin);
        if (item.isEmpty() || !CurrentLesson::IsConfined(item.toString())) continue;
        if (!started) {
            if (item.compare(currentFile, Qt::CaseInsensitive) != 0) continue;
            started = true;
        }
        lessons.append(item.toString());
    }
    return true;
}

bool CLessonList::Save(WriteError* error) const
{
    QByteArray bytes("\xFF\xFE");
    for (const QString& lesson : lessons) {
        for (QChar c : lesson + u"\r\n"_s) {
            // Low byte first, to match the FF FE mark: U+8BFE becomes FE 8B.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    return CheckedFile::Write(filePath, bytes, error);
}

QString CLessonList::GetNextLesson()
{
    while (!lessons.isEmpty()) {
        // A missing lesson briefly becomes the head, and the next round removes it.
        lessons.removeFirst();
        if (lessons.isEmpty()) break;
        if (QFileInfo(NativePath(lessons.first())).isFile()) return lessons.first();
    }
    return {};
}
