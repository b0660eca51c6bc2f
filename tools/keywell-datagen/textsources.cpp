/*
 * Splits fortune files and Project Gutenberg novels into records that keep each text apart from
 * its title, author or chapter. Fortune files take two steps: ReadFortunes cuts the file into
 * cleaned entries, which TitledPoems or AttributedEntries then picks apart by pattern, skipping
 * entries that do not fit. The novel readers scan once, opening a section at a heading and passing
 * the lines below it to a Paragraphs object. That object writes straight into the newest section,
 * so it must be ended before another is appended.
 */
#include "textsources.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

bool readLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.remove(u'\r');
    lines = text.split(u'\n');
    return true;
}

// Paragraphs of wrapped prose: a blank line ends one; an indented line (verse,
// a letter's address) keeps a line of its own.
class Paragraphs
{
public:
    // Ends the paragraph under way; the next ones go into texts.
    void Into(QList<SourceText>* texts)
    {
        // The pending paragraph belongs to the old list, so it is stored before the target
        // changes.
        End();
        into = texts;
    }

    void Add(const QString& line)
    {
        const QString text = line.trimmed();
        if (text.isEmpty()) {
            End();
            return;
        }
        // Tests the raw line, since trimming has already taken the indentation off text.
        const bool indented = line.startsWith(u"    "_s);
        // The line after an indented one also starts afresh, so prose is not joined to verse: "He
        // sang:", "    Row on" and "and left" stay three lines.
        if (current.lines.isEmpty() || indented || lastIndented)
            current.lines << text;
        else
            current.lines.last() += u' ' + text;
        lastIndented = indented;
    }

    void End()
    {
        // Text added before a target is set is dropped, and several blank lines in a row store
        // nothing.
        if (into && !current.lines.isEmpty()) *into << current;
        current = {};
        lastIndented = false;
    }

private:
    // Borrowed from the caller. Appending a section may move the list pointed to, so Into has to
    // be called again afterwards.
    QList<SourceText>* into = nullptr;
    SourceText current;
    bool lastIndented = false;
};

bool isGutenbergEnd(const QString& trimmed)
{
    return trimmed.startsWith(u"*** END OF"_s) ||
           trimmed.startsWith(u"End of the Project Gutenberg"_s);
}

} // namespace

bool ReadFortunes(const QString& path, QList<QStringList>& entries)
{
    QStringList lines;
    if (!readLines(path, lines)) return false;
    static const QRegularExpression escape(u"\\x1B\\[[0-9;]*m"_s);
    QStringList entry;
    for (const QString& raw : lines) {
        // Escapes go first, so that blanks or a '%' behind a colour code reach the trim and the
        // separator test.
        const QString line = QString(raw).remove(escape).trimmed();
        // A few separators carry stray blanks or characters after the '%'.
        if (line.startsWith(u'%')) {
            if (!entry.isEmpty()) entries << entry;
            entry.clear();
        } else if (!line.isEmpty()) {
            entry << line;
        }
    }
    if (!entry.isEmpty()) entries << entry;
    return !entries.isEmpty();
}

QList<SourceText> TitledPoems(const QList<QStringList>& entries)
{
    // The text after the closing bracket is captured too and joined to the title: "题目:《春晓》其二"
    // becomes "春晓其二".
    static const QRegularExpression titled(u"^(?:题目[:：])?《(.+?)》(.*)$"_s);
    // Stops at either kind of bracket: "作者:杜甫(712-770)" gives "杜甫".
    static const QRegularExpression author(u"^作者[:：]\\s*([^（(]+)"_s);
    QList<SourceText> poems;
    for (const QStringList& entry : entries) {
        if (entry.size() < 3) continue;
        const QRegularExpressionMatch t = titled.match(entry[0]);
        const QRegularExpressionMatch a = author.match(entry[1]);
        if (!t.hasMatch() || !a.hasMatch()) continue;
        poems << SourceText{
            t.captured(1) + t.captured(2).trimmed(), a.captured(1).trimmed(), {}, entry.mid(2)};
    }
    return poems;
}

QList<Attribution> AttributedEntries(const QList<QStringList>& entries)
{
    static const QRegularExpression named(u"^(.*?)\\s*《(.+?)》\\s*(.*)$"_s);
    QList<Attribution> list;
    for (const QStringList& entry : entries) {
        if (entry.size() < 2 || !entry.last().startsWith(u"--"_s)) continue;
        const QString attribution = entry.last().mid(2).trimmed();
        Attribution a;
        // Lines such as "-- 乡党第十" above the attribution name a chapter.
        for (const QString& line : entry.mid(0, entry.size() - 1))
            if (!line.startsWith(u"--"_s)) a.lines << line;
        const QRegularExpressionMatch m = named.match(attribution);
        if (m.hasMatch()) {
            a.author = m.captured(1);
            a.work = m.captured(2).trimmed();
            a.part = m.captured(3).trimmed();
        } else {
            // Without a comma the index is -1, and left(-1) returns the whole string, so all of it
            // becomes the work.
            const qsizetype comma = attribution.indexOf(QRegularExpression(u"[，,]"_s));
            a.work = attribution.left(comma).trimmed();
            if (comma >= 0) a.part = attribution.mid(comma + 1).trimmed();
        }
        list << a;
    }
    return list;
}

bool ReadTomSawyer(const QString& path, QList<SourceSection>& sections)
{
    QStringList lines;
    if (!readLines(path, lines)) return false;
    static const QRegularExpression chapter(u"^CHAPTER ([IVXLC]+)$"_s);
    Paragraphs paragraphs;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (isGutenbergEnd(t)) break;
        const QRegularExpressionMatch m = chapter.match(t);
        // The pattern takes a bare numeral only, so "CHAPTER I. Title" opens nothing. "CONCLUSION"
        // counts only once a chapter is open.
        if (m.hasMatch() || (t == u"CONCLUSION" && !sections.isEmpty())) {
            paragraphs.End();
            sections << SourceSection{
                m.hasMatch() ? u"Chapter "_s + m.captured(1) : u"Conclusion"_s, {}};
            paragraphs.Into(&sections.last().texts);
            continue;
        }
        if (!sections.isEmpty()) paragraphs.Add(line);
    }
    paragraphs.End();
    return !sections.isEmpty();
}

bool ReadSherlockHolmes(const QString& path, QList<SourceSection>& sections)
{
    QStringList lines;
    if (!readLines(path, lines)) return false;
    static const QRegularExpression numbered(u"^\\s*(?:ADVENTURE\\s+)?([IVX]+)\\.\\s+(.+)$"_s);
    static const QRegularExpression partNumber(u"^[IVX]+\\.$"_s);
    QHash<QString, QString> contents; // numeral -> title as the contents list writes it
    Paragraphs paragraphs;
    bool started = false;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (!started) {
            started = t.startsWith(u"*** START OF"_s);
            continue;
        }
        if (isGutenbergEnd(t)) break;
        const QRegularExpressionMatch m = numbered.match(line);
        if (m.hasMatch()) {
            const QString title = m.captured(2).trimmed();
            // Lower-case letters mark a contents entry: "I. A Scandal in Bohemia" is stored under
            // "I", and "ADVENTURE I. A SCANDAL IN BOHEMIA" later takes that spelling as its label.
            // A numeral not in the contents keeps the heading's capitals.
            if (title != title.toUpper()) {
                if (sections.isEmpty()) contents[m.captured(1)] = title;
            } else if (!line.startsWith(u' ')) {
                paragraphs.End();
                sections << SourceSection{contents.value(m.captured(1), title), {}};
                paragraphs.Into(&sections.last().texts);
                continue;
            }
        }
        // A part number is passed on as an empty line, so it vanishes but still ends the paragraph
        // before it.
        if (!sections.isEmpty()) paragraphs.Add(partNumber.match(t).hasMatch() ? QString() : line);
    }
    paragraphs.End();
    return !sections.isEmpty();
}
