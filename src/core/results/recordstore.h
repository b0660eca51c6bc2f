#pragma once

#include "results/testrecord.h"

#include <QStringView>

class ProfileStore;

// The stored records of a type (the profile section ChiTest, EngTest or
// OtherTest, key RecordData), best first; none when the key is missing.
QList<TestRecord> StoredTestRecords(const ProfileStore& store, QStringView recordType);

// Merges a finished test into the ten best of its type and writes them back.
bool AddTestRecord(ProfileStore& store, QStringView recordType, const TestRecord& record);
