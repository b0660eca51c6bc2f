#pragma once

#include "lessons/lessontext.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One stored test result: 24 bytes little-endian in the profile's RecordData
// block of its record type, at most ten of them, best first.
struct TestRecord
{
    static constexpr int Size = 24;
    static constexpr int MaxStored = 10;

    quint16 speed = 0;      // characters per minute
    quint16 speedAgain = 0; // written equal to speed, never read
    float accuracy = 0;     // percent
    quint32 characters = 0;
    quint32 seconds = 0;
    double startTime = 0; // OLE automation date, local time

    void WriteTo(char* out) const;
    static TestRecord ReadFrom(const char* in);
    friend bool operator==(const TestRecord&, const TestRecord&) = default;
};

// Better first: higher speed, then higher accuracy, then more characters.
bool IsBetterRecord(const TestRecord& a, const TestRecord& b);

// The records of a stored block: size div 24 of them, at most ten; a
// remainder is ignored.
QList<TestRecord> ReadTestRecords(const QByteArray& blob);
QByteArray WriteTestRecords(const QList<TestRecord>& records);

// The block after merging one new record into the stored ones: sorted better
// first and cut to the ten best.
QByteArray AddTestRecord(const QByteArray& blob, const TestRecord& record);

// The three kinds of test record, in the order the records dialog lists
// them; settings files keep the last one shown as its number (RecordType).
enum class RecordType : int
{
    Chinese = 0,
    English = 1,
    Other = 2,
};

// The kind a test of a text in this language counts as.
RecordType RecordTypeOf(TextLanguage language);
// The settings section that holds its records: "ChiTest", "EngTest" or
// "OtherTest".
QString RecordTypeSection(RecordType type);
// RecordTypeSection(RecordTypeOf(language)).
QString RecordTypeName(TextLanguage language);

// "%.2f" without trailing zeros and then without a trailing point:
// 98.50 -> "98.5", 100.00 -> "100", 0 -> "0".
QString TrimmedPercent(double value);

// Days since 1899-12-30 00:00 with the time of day as the fraction.
double ToOleDate(const QDateTime& local);
QDateTime FromOleDate(double oleDate);
