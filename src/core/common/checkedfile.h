#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

// Why a file could not be written (or read, so that it is not written
// over): the file, the step that failed and the system's error number.
struct WriteError
{
    enum Step
    {
        Open,   // making the new file beside the old one
        Write,  // writing the bytes
        Flush,  // getting them onto the disk (fsync, close)
        Commit, // putting the new file in the old one's place
        Read,   // reading the file that was to be changed or copied
    };

    QString path; // the file as the caller named it
    Step step = Open;
    int code = 0; // errno

    // What the learner is told, from the error number (ErrorText): "磁盘已满"
    // for a full disk, "没有写入权限" when the place may not be written,
    // "没有读取权限" for a file that may not be read, and so on.
    QString Reason() const;

    // "无法保存文件“<file>”：<reason>。\n原有的文件没有改动。", or for the Read
    // step "无法读取文件“<file>”：<reason>。" and that it is not written over.
    QString Message() const;
};

// Every file the programs write goes through here. A write makes a new file
// beside the target, writes and flushes it to disk, checks each of those
// steps, renames it over the target and syncs the folder. Whatever fails,
// the old file stays whole and the error says where and why.
//
// The new file is hidden, named ".<name>~keywell-" and twelve hex digits,
// and locked while it is written. A process killed mid-write leaves it
// behind; the folder's next successful write removes such files when they
// are older than that write and no live writer holds their lock.
class CheckedFile final
{
public:
    // Replaces path with bytes (or creates it). A symbolic link stays: the
    // file it points to is replaced. An existing file keeps its permissions.
    static bool Write(const QString& path, QByteArrayView bytes, WriteError* error = nullptr);

    // Like Write, without waiting for the disk: for files a build makes and
    // makes again when it fails, where syncing each of thousands of files
    // would take seconds. A killed process still leaves the old file or the
    // new one; only a power cut may leave less.
    static bool WriteUnsynced(const QString& path, QByteArrayView bytes,
                              WriteError* error = nullptr);

    // Like Write, but never replaces an existing file (it fails with EEXIST).
    static bool WriteNew(const QString& path, QByteArrayView bytes, WriteError* error = nullptr);

    // Copies source to target, never replacing an existing target. A source
    // that cannot be read fails at the Read step, naming the source.
    static bool Copy(const QString& source, const QString& target, WriteError* error = nullptr);

    // Whether a new file can be made in folder: makes and removes a scratch
    // file there. The error names the folder.
    static bool ProbeFolder(const QString& folder, WriteError* error = nullptr);

    // Test seam: called before every step of every write (and before a probe,
    // as its Open step) with the path the caller gave. A non-zero result
    // makes that step fail with that errno value. An empty hook removes it.
    using StepHook = std::function<int(const QString& path, WriteError::Step step)>;
    static void SetStepHook(StepHook hook);
};
