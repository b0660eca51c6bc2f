/*
 * Turns a folder that may exist in several data roots into one sorted list of entries, and a
 * choice in that list into a course. ListFolder merges the roots, marks each entry's kind and
 * sorts with SortsBefore; CourseFrom relies on that order, in which the built-in lessons stand
 * together at the front.
 */
#include "coursetree.h"

#include "common/programfolder.h"
#include "lessoncategory.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace CourseTree {

QString FormatFileSize(quint64 bytes)
{
    if (bytes < 1024) return u"%1 B"_s.arg(bytes);
    static const char16_t* const units[] = {u"KB", u"MB", u"GB", u"TB", u"PB", u"EB"};
    int unit = 0;
    // Stops at the largest unit not above bytes: 1536 stays in KB, while exactly 1 << 20 moves on
    // to MB. The bound of 5 keeps the shift at 60 or less; the next would be 70, too wide for 64
    // bits.
    while (unit < 5 && bytes >= (quint64(1) << (10 * (unit + 2))))
        ++unit;
    const quint64 divisor = quint64(1) << (10 * (unit + 1));
    // Hundredths cut toward zero, computed exactly in integers.
    const quint64 whole = bytes / divisor;
    // In EB the remainder can be just under 2^60, and 100 times that overflows 64 bits, hence the
    // wider type. For 1535 bytes, 511 * 100 / 1024 gives 49, shown as "1.49 KB".
    const quint64 hundredths = quint64((unsigned __int128)(bytes % divisor) * 100 / divisor);
    return u"%1.%2 %3"_s.arg(whole)
        .arg(hundredths, 2, 10, QChar(u'0'))
        .arg(QString::fromUtf16(units[unit]));
}

bool IsLessonFileName(const QString& name)
{
    return name.endsWith(u".txt"_s, Qt::CaseInsensitive);
}

bool FolderHoldsLesson(const QString& relativeFolder)
{
    for (const QString& folder : DataFolders(relativeFolder)) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (IsLessonFileName(it.fileName())) return true;
        }
    }
    return false;
}

namespace {
int rank(int kind)
{
    // The enum values follow the icons, not the display order, so they can't be compared directly.
    return kind == BuiltIn ? 0 : kind == Folder ? 1 : 2;
}
} // namespace

bool SortsBefore(const Entry& a, const Entry& b)
{
    if (rank(a.kind) != rank(b.kind)) return rank(a.kind) < rank(b.kind);
    const int byLocale = QString::localeAwareCompare(a.name.toLower(), b.name.toLower());
    if (byLocale != 0) return byLocale < 0;
    // Settles names the locale ranks as equal.
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
}

QList<Entry> ListFolder(const QString& relativeFolder, int category)
{
    QList<Entry> entries;
    // The range check comes first because category indexes the table; outside it no file counts as
    // built-in.
    const bool keyboard = category >= 0 && category < CategoryCount &&
                          StandardLessonCategories()[category].keyboardKind != KbNone;
    // The learner's folder first: its names shadow the built-in ones.
    QSet<QString> seen;
    for (const QString& native : DataFolders(relativeFolder)) {
        QDirIterator it(native, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            Entry e;
            e.name = info.fileName();
            // Names alone are compared, so a learner's folder also hides a built-in file of the
            // same name.
            if (seen.contains(e.name)) continue;
            if (info.isDir()) {
                e.kind = Folder;
                // Passes the relative path, so that all data roots are searched, not just the one
                // this entry came from.
                e.holdsLesson = FolderHoldsLesson(relativeFolder + e.name + u'\\');
            } else if (IsLessonFileName(e.name)) {
                e.kind = keyboard && IsBuiltInLesson(relativeFolder + e.name) ? BuiltIn : Lesson;
            } else {
                continue;
            }
            seen.insert(e.name);
            entries.append(e);
        }
    }
    std::sort(entries.begin(), entries.end(), SortsBefore);
    return entries;
}

QStringList SplitPath(const QString& path)
{
    return QString(path).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
}

QStringList CourseFrom(const QString& relativeFolder, const QList<Entry>& siblings, int chosen)
{
    QStringList course;
    // With built-in lessons at 0 to 11, choosing 9 gives 9, 10 and 11. An index out of range gives
    // an empty course.
    for (qsizetype i = chosen; i >= 0 && i < siblings.size() && siblings[i].kind == BuiltIn; ++i)
        course.append(relativeFolder + siblings[i].name);
    return course;
}

} // namespace CourseTree
