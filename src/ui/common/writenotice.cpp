/*
 * Tells of failed writes in message boxes and remembers, in one state shared by the whole program,
 * what was already told. Report goes through that memory and may queue an error while a Gather
 * lives; Show goes round it. ReportPlaces and Remember add whole places, which silence later
 * reports from anywhere inside them.
 */
#include "writenotice.h"

#include "messagebox.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

struct Told
{
    QList<std::pair<QString, QString>> files; // path, reason
    QStringList places;
    // How many Gather objects live now; they may be nested.
    int gathering = 0;
    QList<WriteError> pending;
};

Told& told()
{
    static Told state;
    return state;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool inPlace(const QString& path, const QString& place)
{
    if (path == place) return true;
    // The slash keeps a place "/a/b" from covering "/a/bc".
    const QString folder = place.endsWith(u'/') ? place : place + u'/';
    return path.startsWith(folder);
}

bool alreadyTold(const WriteError& error)
{
    for (const QString& place : told().places)
        if (inPlace(error.path, place)) return true;
    return told().files.contains(std::pair(error.path, error.Reason()));
}

} // namespace

namespace WriteNotice {

QString Text(const WriteError& error)
{
    return error.Message();
}

void Show(QWidget* parent, const WriteError& error)
{
    MessageBox::Warning(parent, Text(error));
}

void Report(QWidget* parent, const WriteError& error)
{
    if (alreadyTold(error)) return;
    // Noted even when it is only queued, so that one Gather does not list the same failure twice.
    told().files.append({error.path, error.Reason()});
    if (told().gathering > 0)
        told().pending.append(error);
    else
        Show(parent, error);
}

void ReportPlaces(QWidget* parent, const QList<WriteError>& places)
{
    if (places.isEmpty()) return;
    QStringList lines;
    for (const WriteError& place : places) {
        lines << u"“%1”：%2"_s.arg(shown(place.path), place.Reason());
        Remember(place.path);
    }
    MessageBox::Warning(parent, u"以下位置不能写入，本次的设置和练习记录将无法保存：\n"_s +
                                    lines.join(u'\n'));
}

void Remember(const QString& place)
{
    if (!told().places.contains(place)) told().places.append(place);
}

void Forget()
{
    told() = Told();
}

Gather::Gather(QWidget* parent) : parent(parent)
{
    ++told().gathering;
}

Gather::~Gather()
{
    if (--told().gathering > 0 || told().pending.isEmpty()) return;
    // Emptied before the box opens, so that a Gather ending meanwhile does not tell these again.
    const QList<WriteError> failed = std::exchange(told().pending, {});
    if (failed.size() == 1) {
        Show(parent, failed.first());
        return;
    }
    QStringList lines;
    for (const WriteError& error : failed)
        lines << u"“%1”：%2"_s.arg(shown(error.path), error.Reason());
    MessageBox::Warning(parent, u"无法保存以下文件，原有的文件没有改动：\n"_s + lines.join(u'\n'));
}

} // namespace WriteNotice
