#include "recordstore.h"

#include "settings/profilestore.h"

namespace {
const QString RecordKey = QStringLiteral("RecordData");
}

QList<TestRecord> StoredTestRecords(const ProfileStore& store, QStringView recordType)
{
    QByteArray blob;
    store.GetProfileBinary(recordType, RecordKey, blob);
    return ReadTestRecords(blob);
}

bool AddTestRecord(ProfileStore& store, QStringView recordType, const TestRecord& record)
{
    QByteArray blob;
    store.GetProfileBinary(recordType, RecordKey, blob);
    return store.WriteProfileBinary(recordType, RecordKey, AddTestRecord(blob, record));
}
