// libFuzzer target: any course list file, restored from the default lesson
// and from the first line it holds, written back and read again; the course
// tree's path and size rules on what it held.
#include "fuzzinput.h"
#include "lessons/clessonlist.h"
#include "lessons/coursetree.h"
#include "lessons/currentlesson.h"

#include <QByteArray>
#include <QtEndian>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

namespace {

void checkList(const CLessonList& list, const QString& current)
{
    const QStringList& lessons = list.Lessons();
    if (!lessons.isEmpty())
        Check(lessons.first().compare(current, Qt::CaseInsensitive) == 0, "starts at the current");
    for (const QString& lesson : lessons) {
        Check(!lesson.isEmpty() && CurrentLesson::IsConfined(lesson), "lesson outside");
        Check(!lesson.contains(u'\n'), "lesson holds a line end");
        for (const QString& step : CourseTree::SplitPath(lesson))
            Check(!step.isEmpty() && !step.contains(u'\\') && !step.contains(u'/'), "path step");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = FuzzInput::WriteScratch(u"课程列表.dat"_s, bytes);
    const bool marked = bytes.startsWith("\xFF\xFE");

    CLessonList list;
    list.SetPath(path);
    Check(list.Load(CurrentLesson::DefaultFile()) == marked, "load needs the mark");
    checkList(list, CurrentLesson::DefaultFile());

    // Restored from its first line, the list holds every line after it too.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + std::min<qsizetype>(2, size)),
        (bytes.size() - std::min<qsizetype>(2, size)) / 2);
    const QString first = text.section(u'\n', 0, 0).trimmed();
    Check(list.Load(first) == marked, "load needs the mark");
    checkList(list, first);

    if (list.HasCurrent()) {
        // Written and read back, the course stays the same.
        const QStringList lessons = list.Lessons();
        Check(list.Save(), "course list saves");
        Check(list.Load(lessons.first()), "saved list loads");
        Check(list.Lessons() == lessons, "course list round trip");
    }

    (void)CourseTree::FormatFileSize(size >= 8 ? qFromLittleEndian<quint64>(data) : size);
    return 0;
}
