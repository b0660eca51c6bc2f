/*
 * Serves settings from a document in memory and writes it back to its file when it changes. Each
 * write method changes the document and passes the outcome to changed, which saves at once or
 * leaves that to the outermost Batch. SetFile must come before any write, and its result decides
 * whether Save may touch the file at all.
 */
#include "profilestore.h"

#include <cerrno>

ProfileStore::Batch::Batch(ProfileStore& store) : store(store)
{
    // A count, not a flag, lets batches nest: an inner one ending leaves the count above zero and
    // saves nothing.
    ++store.batches;
}

ProfileStore::Batch::~Batch()
{
    if (--store.batches == 0) store.Save();
}

bool ProfileStore::SetFile(const QString& path)
{
    file = path;
    lastError = {};
    document = IniFile();
    readable = document.Load(path, &lastError);
    // Whatever a failed load left behind is discarded, so reads give their defaults.
    if (!readable) document = IniFile();
    return readable;
}

int ProfileStore::GetProfileInt(QStringView section, QStringView key, int def) const
{
    return document.GetInt(section, key, def);
}

bool ProfileStore::WriteProfileInt(QStringView section, QStringView key, int value)
{
    // The file test comes first, so without a file the document is not changed.
    return changed(!file.isEmpty() && document.SetInt(section, key, value));
}

QString ProfileStore::GetProfileString(QStringView section, QStringView key,
                                       const QString& def) const
{
    return document.GetString(section, key, def).left(MaxTextLength);
}

bool ProfileStore::WriteProfileString(QStringView section, QStringView key, const QString& value)
{
    return changed(!file.isEmpty() && document.SetValue(section, key, value));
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

bool ProfileStore::changed(bool accepted)
{
    if (!accepted) return false;
    // Inside a batch, true means only that the document took the value; a failed save shows up
    // later, through the handler.
    return batches > 0 || Save();
}

bool ProfileStore::Save()
{
    if (file.isEmpty()) return false;
    if (readable && !document.IsModified()) return true;
    if (!readable) {
        // The error from loading is kept as the reason; a general read error stands in if none was
        // recorded.
        if (lastError.code == 0) lastError = {file, WriteError::Read, EIO};
    } else if (document.Save(file, &lastError)) {
        // Cleared only after a successful save, so after a failure the next Save tries again.
        document.SetModified(false);
        return true;
    }
    if (onFailure) onFailure(lastError);
    return false;
}

void ProfileStore::SetFailureHandler(std::function<void(const WriteError&)> handler)
{
    onFailure = std::move(handler);
}

QString ProfileStore::EncodeBytes(QByteArrayView bytes)
{
    QString out(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The byte 0x2C becomes "MC": low half 12 is M, high half 2 is C.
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
