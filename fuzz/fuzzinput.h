#pragma once

// Helpers the fuzz targets share: cutting one input into the parts a reader
// takes, and a scratch folder for readers that only take a path.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzInput {

using namespace Qt::StringLiterals;

// Parts of an input are separated by this line, so a seed stays a text file
// that can be written by hand. memmem is watched by libFuzzer, which learns
// the separator from it.
inline constexpr char Separator[] = "\n====\n";

// At most maxParts parts; the last one takes the rest of the input whole.
inline QList<QByteArray> Split(const uint8_t* data, size_t size, int maxParts)
{
    QList<QByteArray> parts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    const size_t sepLength = std::strlen(Separator);
    while (int(parts.size()) + 1 < maxParts) {
        const void* hit = memmem(p, size_t(end - p), Separator, sepLength);
        if (!hit) break;
        const char* at = static_cast<const char*>(hit);
        parts.append(QByteArray(p, at - p));
        p = at + sepLength;
    }
    parts.append(QByteArray(p, end - p));
    return parts;
}

// A folder of this process, removed when it ends normally. It lies in
// memory where it can: files rewritten thousands of times a second would
// otherwise wait for the disk (a truncated file is flushed when closed, and
// the course list's save syncs).
inline const QString& ScratchFolder()
{
    const QFileInfo shm(u"/dev/shm"_s);
    const QString base = shm.isDir() && shm.isWritable() ? u"/dev/shm"_s : QDir::tempPath();
    static QTemporaryDir dir(base + u"/keywell-fuzz-XXXXXX"_s);
    if (!dir.isValid()) std::abort();
    static const QString path = dir.path() + u'/';
    return path;
}

// Writes bytes to a file of the scratch folder and returns its path.
inline QString WriteScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = ScratchFolder() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    if (f.write(bytes) != bytes.size()) std::abort();
    return path;
}

// Fails the run loudly: libFuzzer saves the input that got here.
[[noreturn]] inline void Fail(const char* what)
{
    fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

} // namespace FuzzInput
