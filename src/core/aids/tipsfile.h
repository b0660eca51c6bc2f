#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The tips file (Data\提示\提示.txt): UTF-16LE text beginning with FF FE, in
// sections headed [name], one tip per line.

// The tips of one section in the file's bytes: nothing without the byte
// order mark or the header "[name]" + CR LF (found anywhere, ignoring case).
// Lines end at CR LF, a lone LF or the end; they are trimmed and blank ones
// skipped. The section ends at the first "[" after which the text still
// holds "]" + CR LF (the next header); the line in progress is dropped.
QStringList ReadTipsSection(const QByteArray& file, const QString& name);

// The section named group followed by the common section "共有". False when
// the file cannot be opened.
bool ReadTips(const QString& path, const QString& group, QStringList* tips);
