#include "profilestore.h"

#include "common/inifile.h"

int ProfileStore::GetProfileInt(QStringView section, QStringView key, int def) const
{
    if (file.isEmpty()) return def;
    return IniFile::ReadInt(file, section, key, def);
}

bool ProfileStore::WriteProfileInt(QStringView section, QStringView key, int value)
{
    return !file.isEmpty() && IniFile::WriteInt(file, section, key, value);
}

QString ProfileStore::GetProfileString(QStringView section, QStringView key,
                                       const QString& def) const
{
    if (file.isEmpty()) return def;
    return IniFile::ReadString(file, section, key, def).left(MaxTextLength);
}

bool ProfileStore::WriteProfileString(QStringView section, QStringView key, const QString& value)
{
    return !file.isEmpty() && IniFile::WriteString(file, section, key, value);
}

bool ProfileStore::GetProfileBinary(QStringView section, QStringView key, QByteArray& bytes) const
{
    const QString letters = GetProfileString(section, key, QString());
    bytes = DecodeBytes(letters);
    return !bytes.isEmpty();
}

bool ProfileStore::WriteProfileBinary(QStringView section, QStringView key, QByteArrayView bytes)
{
    return WriteProfileString(section, key, EncodeBytes(bytes));
}

QString ProfileStore::EncodeBytes(QByteArrayView bytes)
{
    QString out(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        out[2 * i] = QChar(u'A' + (b & 0x0F));
        out[2 * i + 1] = QChar(u'A' + (b >> 4));
    }
    return out;
}

QByteArray ProfileStore::DecodeBytes(QStringView letters)
{
    QByteArray out(letters.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int low = letters[2 * i].unicode() - u'A';
        const int high = letters[2 * i + 1].unicode() - u'A';
        out[i] = char((low + 16 * high) & 0xFF);
    }
    return out;
}

ProfileStore& Profile()
{
    static ProfileStore store;
    return store;
}
