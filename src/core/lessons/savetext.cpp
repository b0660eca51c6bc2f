/*
 * Proposes and checks the name of a lesson file and writes its text as UTF-16LE. CheckName settles
 * the final name and Message words its refusals; WriteLesson takes a complete path and checks no
 * name itself.
 */
#include "savetext.h"

#include "common/checkedfile.h"
#include "common/programfolder.h"

using namespace Qt::StringLiterals;

namespace SaveText {

QString ProposedName(const QDateTime& when)
{
    // Semicolons separate the time because CheckName refuses colons.
    return when.toString(u"yyyy-MM-dd HH;mm;ss"_s) + u".txt"_s;
}

int StemLength(const QString& name)
{
    const qsizetype at = name.lastIndexOf(u".txt"_s, -1, Qt::CaseInsensitive);
    // "a.txt.bak" finds 1, not 5, so the whole name counts. The test for at >= 0 matters for
    // three-character names, where -1 equals 3 - 4.
    if (at >= 0 && at == name.size() - 4) return int(at);
    return int(name.size());
}

NameCheck CheckName(const QString& typed, const QString& relativeFolder, QString& finalName)
{
    QString name = typed.trimmed();
    if (name.isEmpty()) return NameCheck::Empty;
    for (QChar c : name)
        if (QStringView(u"\\/:*?\"<>|").contains(c)) return NameCheck::BadCharacter;
    if (!name.endsWith(u".txt"_s, Qt::CaseInsensitive)) name += u".txt"_s;
    // Measured where the file is written.
    if (UserPath(relativeFolder + name).size() >= MaxPath) return NameCheck::TooLong;
    // Set only here, so a refused name leaves the caller's string untouched.
    finalName = name;
    return NameCheck::Ok;
}

QString Message(NameCheck check)
{
    switch (check) {
    case NameCheck::Empty:
        return u"请输入文件名。"_s;
    case NameCheck::BadCharacter:
        return u"文件名不能包含以下字符之一\n\\/:*?\"<>|"_s;
    case NameCheck::TooLong:
        return u"文件名过长。"_s;
    case NameCheck::Ok:
        break;
    }
    return {};
}

QString OverwriteQuestion(const QString& name)
{
    return u"[ %1 ]\n文件已存在，要覆盖吗？"_s.arg(name);
}

bool WriteLesson(const QString& nativePath, const QString& text, QString* error)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        // Low byte first whatever the machine's byte order: U+4E2D becomes 2D 4E.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    WriteError failure;
    if (CheckedFile::Write(nativePath, bytes, &failure)) return true;
    if (error) *error = failure.Reason();
    return false;
}

} // namespace SaveText
