#pragma once

#include "common/checkedfile.h"
#include "common/inifile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

// The signed-in user's settings file, Users/<name>.tcfg, as one document:
// SetFile reads it once, reads are served from memory, and every save writes
// the whole file in one atomic replace. A write outside a Batch is saved at
// once; inside one it only changes the document, and the batch saves every
// change together when it ends, so a crash leaves the old file or the new
// one, never a mix. Before SetFile reads give their defaults and writes fail.
class ProfileStore final
{
public:
    static constexpr int MaxTextLength = 4095;

    // Holds the saves back while it lives; the outermost one saves what
    // changed when it goes.
    class Batch final
    {
    public:
        explicit Batch(ProfileStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ProfileStore& store;
    };

    // Reads the file. False when it exists but cannot be read: then it is
    // never written over, and every save fails.
    bool SetFile(const QString& path);
    QString File() const { return file; }

    int GetProfileInt(QStringView section, QStringView key, int def) const;
    bool WriteProfileInt(QStringView section, QStringView key, int value);
    // At most MaxTextLength characters; longer values are cut.
    QString GetProfileString(QStringView section, QStringView key, const QString& def) const;
    bool WriteProfileString(QStringView section, QStringView key, const QString& value);
    // False when the key is missing or empty.
    bool GetProfileBinary(QStringView section, QStringView key, QByteArray& bytes) const;
    bool WriteProfileBinary(QStringView section, QStringView key, QByteArrayView bytes);

    // Writes the document now if it changed since it was read or last saved.
    // On failure the file keeps its old bytes, the changes stay in memory for
    // the next save, and the failure handler is called.
    bool Save();
    WriteError LastError() const { return lastError; }
    // Told of every failed save (the program shows it to the learner).
    void SetFailureHandler(std::function<void(const WriteError&)> handler);

    // Byte blocks as letters 'A'..'P', two per byte, low four bits first.
    static QString EncodeBytes(QByteArrayView bytes);
    // An odd last letter is ignored.
    static QByteArray DecodeBytes(QStringView letters);

private:
    bool changed(bool accepted);

    QString file;
    IniFile document;
    bool readable = true;
    int batches = 0;
    WriteError lastError;
    std::function<void(const WriteError&)> onFailure;
};

// The store of this process, pointed at the user's file after sign-in.
ProfileStore& Profile();
