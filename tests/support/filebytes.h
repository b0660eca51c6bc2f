#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A file's bytes, or ifUnreadable when it cannot be opened.
inline QByteArray ReadFileBytes(const QString& path, const QByteArray& ifUnreadable = {})
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : ifUnreadable;
}

// Replaces a file with bytes, without the program's own write path (tests
// set up fixtures with it); false when any byte was not written.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
