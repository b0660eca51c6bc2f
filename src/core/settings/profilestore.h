#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The signed-in user's settings file, Users/<name>.tcfg. Every operation goes
// straight to the file, so a value written is what the next read returns.
// Before SetFile reads give their defaults and writes fail.
class ProfileStore final
{
public:
    static constexpr int MaxTextLength = 4095;

    void SetFile(const QString& path) { file = path; }
    QString File() const { return file; }

    int GetProfileInt(QStringView section, QStringView key, int def) const;
    bool WriteProfileInt(QStringView section, QStringView key, int value);
    // At most MaxTextLength characters; longer values are cut.
    QString GetProfileString(QStringView section, QStringView key, const QString& def) const;
    bool WriteProfileString(QStringView section, QStringView key, const QString& value);
    // False when the key is missing or empty.
    bool GetProfileBinary(QStringView section, QStringView key, QByteArray& bytes) const;
    bool WriteProfileBinary(QStringView section, QStringView key, QByteArrayView bytes);

    // Byte blocks as letters 'A'..'P', two per byte, low four bits first.
    static QString EncodeBytes(QByteArrayView bytes);
    // An odd last letter is ignored.
    static QByteArray DecodeBytes(QStringView letters);

private:
    QString file;
};

// The store of this process, pointed at the user's file after sign-in.
ProfileStore& Profile();
