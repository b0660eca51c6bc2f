// keywell-dict: builds and inspects code dictionary files.
#include "common/checkedfile.h"
#include "dict/ccodedict.h"
#include "dict/dictbuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Goes to standard output when help is asked for and to standard error on bad usage. The exit
// statuses listed at its end are what the functions below return, so change them together.
const char usage[] =
    "Usage:\n"
    "  keywell-dict build [--format libime|rime|tab] [--reference TABLE]... [--unihan FILE]\n"
    "                    [--standard FILE] [--places] --name NAME SOURCE OUTPUT\n"
    "      Write a dictionary file from a source table: the text libime_tabledict -d\n"
    "      prints, a rime .dict.yaml pinyin table, or key<TAB>code lines.\n"
    "      SOURCE may be - for standard input. The format is guessed when not given.\n"
    "      --reference: another table of the same shape codes (a libime dump or\n"
    "      \"code word\" lines in the order offered); a character is taught only codes\n"
    "      a reference lists it under, and references break ties. May be repeated.\n"
    "      --unihan: Unihan_Readings.txt, which orders and completes pinyin readings.\n"
    "      --standard: Unihan_OtherMappings.txt, whose standard list (kTGH) names the\n"
    "      characters that keep only the readings Unihan gives them.\n"
    "      --places: the libime SOURCE lists each code's words in the order the input\n"
    "      method offers them (keywell-tableorder writes it so); a character no code\n"
    "      offers first gets the place it is offered at after its code (\"ipmq 2\").\n"
    "  keywell-dict dump FILE          print every entry as key<TAB>value\n"
    "  keywell-dict find FILE KEY      print the value of KEY\n"
    "  keywell-dict words FILE TEXT    print the character and the words TEXT starts with\n"
    "\n"
    "Exit status: 0 success, 1 nothing found, 2 bad usage or a missing or refused file.\n";

// One buffered stream shared by all results, created on first use and flushed when it is destroyed
// at normal exit. Rows end in '\n' rather than Qt::endl, so a long dump is not flushed line by
// line.
QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Returns the exit status, so a caller can report and leave in one statement.
int fail(const QString& message)
{
    QTextStream(stderr) << "keywell-dict: " << message << Qt::endl;
    return 2;
}

int badUsage()
{
    std::fputs(usage, stderr);
    return 2;
}

// Sets status only on failure. The file is looked at again merely to choose the message: missing
// first, then unreadable, and what remains is put down to its content.
bool load(CCodeDict& dict, const QString& path, int& status)
{
    if (dict.Load(path)) return true;
    if (!QFileInfo::exists(path))
        status = fail(u"%1: no such file"_s.arg(path));
    else if (!QFile(path).open(QIODevice::ReadOnly))
        status = fail(u"%1: cannot be read"_s.arg(path));
    else
        status = fail(u"%1: not a valid dictionary file"_s.arg(path));
    return false;
}

void printEntry(const DT& dt)
{
    out() << dt.Key() << '\t' << dt.Value() << '\n';
}

bool readText(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Returns the process exit status. The source, the format name and the reference files are all
// dealt with before the output is touched, so a failure in any of them leaves an existing OUTPUT
// as it was.
int build(QStringList args)
{
    QString name;
    QString formatName;
    QStringList referencePaths;
    QString unihanPath;
    QString standardPath;
    QStringList files;
    bool tellPlaces = false;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        // An option that needs a value but stands last fails its own test and falls through to the
        // "--" branch, which reports bad usage. Otherwise the next argument is taken as the value,
        // whatever it looks like.
        if ((arg == u"--name" || arg == u"--format") && !args.isEmpty())
            (arg == u"--name" ? name : formatName) = args.takeFirst();
        else if (arg == u"--reference" && !args.isEmpty())
            referencePaths << args.takeFirst();
        else if (arg == u"--unihan" && !args.isEmpty())
            unihanPath = args.takeFirst();
        else if (arg == u"--standard" && !args.isEmpty())
            standardPath = args.takeFirst();
        else if (arg == u"--places")
            tellPlaces = true;
        else if (arg.startsWith(u"--") && arg != u"--")
            return badUsage();
        else
            files.append(arg);
    }
    // Exactly SOURCE and OUTPUT must be left over, in that order; files[0] and files[1] below rely
    // on it.
    if (files.size() != 2 || name.isEmpty()) return badUsage();

    QFile source;
    // "-" opens the stdin handle, which needs no file name; otherwise the comma expression sets
    // the name before opening.
    bool opened = files[0] == u"-"
                      ? source.open(stdin, QIODevice::ReadOnly)
                      : (source.setFileName(files[0]), source.open(QIODevice::ReadOnly));
    if (!opened) return fail(u"%1: cannot be read"_s.arg(files[0]));
    // Read whole, because format detection and parsing both need the full text and standard input
    // cannot be read twice.
    const QString text = QString::fromUtf8(source.readAll());

    DictSourceFormat format;
    if (formatName.isEmpty())
        format = DetectDictSourceFormat(text);
    else if (formatName == u"libime")
        format = DictSourceFormat::Libime;
    else if (formatName == u"rime")
        format = DictSourceFormat::Rime;
    else if (formatName == u"tab")
        format = DictSourceFormat::Tab;
    else
        return fail(u"unknown format %1"_s.arg(formatName));

    DictReferences references;
    // Tables are kept in the order given on the command line. The first unreadable one stops the
    // build.
    for (const QString& path : referencePaths) {
        QString table;
        if (!readText(path, table)) return fail(u"%1: cannot be read"_s.arg(path));
        references.shapeTables << table;
    }
    // The file is read only if its option was given; otherwise the field stays as it was
    // constructed.
    if (!unihanPath.isEmpty() && !readText(unihanPath, references.unihanReadings))
        return fail(u"%1: cannot be read"_s.arg(unihanPath));
    if (!standardPath.isEmpty() && !readText(standardPath, references.unihanMappings))
        return fail(u"%1: cannot be read"_s.arg(standardPath));

    // The whole image is built in memory before the write begins.
    const QByteArray image =
        WriteDictionary(name, ParseDictSource(text, format, references, tellPlaces));
    WriteError error;
    if (!CheckedFile::Write(files[1], image, &error))
        return fail(u"%1: cannot be written: %2"_s.arg(files[1], error.Reason()));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return badUsage();
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (command == u"build") return build(args);

    // Number of operands the command takes, with 0 for an unknown command. The check below makes
    // args[0] safe to read, and args[1] too for "find" and "words".
    const int wanted = command == u"dump" ? 1 : (command == u"find" || command == u"words") ? 2 : 0;
    if (wanted == 0 || args.size() != wanted) return badUsage();
    CCodeDict dict;
    int status = 0;
    if (!load(dict, args[0], status)) return status;

    if (command == u"dump") {
        const DT* entries = dict.Entries();
        // A null entry table ends the loop at once, so a dump without entries prints nothing and
        // still exits with 0.
        for (quint32 i = 0; entries && i < dict.EntryCount(); ++i)
            printEntry(entries[i]);
        return 0;
    }
    const QString text = args[1];
    if (command == u"find") {
        const DT* dt = dict.Find(text);
        // A missing key is told by status 1 alone, with no message, so scripts can test for it.
        if (!dt) return 1;
        out() << dt->Value() << '\n';
        return 0;
    }
    // Empty text would leave no cells[0] to read below.
    if (text.isEmpty()) return 1;
    // One cell for each UTF-16 unit, so a character outside the basic plane fills two: "常见" makes
    // 2 cells, while one such rare character also makes 2.
    std::vector<CHARDATA> cells(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        cells[i].target = text.at(i).unicode();
    std::vector<const DT*> found;
    // The search gets the first unit on its own and the cells as a begin and end pointer, the end
    // being one past the last cell. The loop below relies on found holding at least count
    // pointers.
    const int count = dict.FindWords(cells[0].target, cells.data(), cells.data() + cells.size(),
                                     CCodeDict::Target, found);
    for (int i = 0; i < count; ++i)
        printEntry(*found[i]);
    return count > 0 ? 0 : 1;
}
