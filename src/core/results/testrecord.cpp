/*
 * Packs test results into a fixed little-endian block, ranks them, and converts their dates and
 * percentages for storage and display. The main path is AddTestRecord: it decodes the stored
 * block, appends the new result, sorts with IsBetterRecord, cuts the list to the limit and encodes
 * it again. Nothing is kept between calls, so the caller holds the block and passes it in.
 */
#include "testrecord.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QDate OleEpoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;

// NaN (a hand-edited block) sorts as the lowest accuracy, so the order stays
// a strict weak ordering whatever the block holds.
float sortableAccuracy(float a)
{
    return std::isnan(a) ? -std::numeric_limits<float>::infinity() : a;
}

} // namespace

// The caller provides at least Size bytes at out. Fixed offsets keep the stored form independent
// of how the compiler lays out the struct.
void TestRecord::WriteTo(char* out) const
{
    qToLittleEndian<quint16>(speed, out);
    qToLittleEndian<quint16>(speedAgain, out + 2);
    quint32 accuracyBits;
    // The bits are copied unchanged, so ReadFrom restores exactly the same float, NaN included.
    std::memcpy(&accuracyBits, &accuracy, 4);
    qToLittleEndian<quint32>(accuracyBits, out + 4);
    qToLittleEndian<quint32>(characters, out + 8);
    qToLittleEndian<quint32>(seconds, out + 12);
    quint64 timeBits;
    std::memcpy(&timeBits, &startTime, 8);
    qToLittleEndian<quint64>(timeBits, out + 16);
}

TestRecord TestRecord::ReadFrom(const char* in)
{
    TestRecord r;
    r.speed = qFromLittleEndian<quint16>(in);
    r.speedAgain = qFromLittleEndian<quint16>(in + 2);
    const quint32 accuracyBits = qFromLittleEndian<quint32>(in + 4);
    std::memcpy(&r.accuracy, &accuracyBits, 4);
    r.characters = qFromLittleEndian<quint32>(in + 8);
    r.seconds = qFromLittleEndian<quint32>(in + 12);
    const quint64 timeBits = qFromLittleEndian<quint64>(in + 16);
    std::memcpy(&r.startTime, &timeBits, 8);
    return r;
}

bool IsBetterRecord(const TestRecord& a, const TestRecord& b)
{
    if (a.speed != b.speed) return a.speed > b.speed;
    const float accA = sortableAccuracy(a.accuracy);
    const float accB = sortableAccuracy(b.accuracy);
    if (accA != accB) return accA > accB;
    return a.characters > b.characters;
}

QList<TestRecord> ReadTestRecords(const QByteArray& blob)
{
    // A block of 50 bytes gives 50 / 24 = 2 records; an empty one gives none.
    const qsizetype count =
        std::min<qsizetype>(blob.size() / TestRecord::Size, TestRecord::MaxStored);
    QList<TestRecord> records;
    records.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        records.append(TestRecord::ReadFrom(blob.constData() + i * TestRecord::Size));
    return records;
}

QByteArray WriteTestRecords(const QList<TestRecord>& records)
{
    // The bytes can start uninitialized because WriteTo fills all 24 of each record: 2 + 2 + 4 + 4
    // + 4 + 8.
    QByteArray blob(records.size() * TestRecord::Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < records.size(); ++i)
        records[i].WriteTo(blob.data() + i * TestRecord::Size);
    return blob;
}

QByteArray AddTestRecord(const QByteArray& blob, const TestRecord& record)
{
    QList<TestRecord> records = ReadTestRecords(blob);
    records.append(record);
    // Stable: a new record equal to stored ones goes after them.
    std::stable_sort(records.begin(), records.end(), IsBetterRecord);
    // With ten stored, the lowest of the eleven drops out, which may be the new record itself.
    if (records.size() > TestRecord::MaxStored) records.resize(TestRecord::MaxStored);
    return WriteTestRecords(records);
}

RecordType RecordTypeOf(TextLanguage language)
{
    switch (language) {
    case TextLanguage::Chinese:
        return RecordType::Chinese;
    case TextLanguage::English:
        return RecordType::English;
    default:
        return RecordType::Other;
    }
}

QString RecordTypeSection(RecordType type)
{
    switch (type) {
    case RecordType::Chinese:
        return u"ChiTest"_s;
    case RecordType::English:
        return u"EngTest"_s;
    case RecordType::Other:
        break;
    }
    return u"OtherTest"_s;
}

QString RecordTypeName(TextLanguage language)
{
    return RecordTypeSection(RecordTypeOf(language));
}

QString TrimmedPercent(double value)
{
    QString s = QString::asprintf("%.2f", value);
    // Only zeros after a point may go: 100.00 becomes "100." and then "100". Text without a point,
    // such as "inf", stays as it is.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

double ToOleDate(const QDateTime& local)
{
    const QDateTime t = local.toLocalTime();
    // Noon on 1900-01-01 is two days after the epoch plus 43200000 / 86400000, so 2.5.
    return double(OleEpoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / MsecsPerDay;
}

QDateTime FromOleDate(double oleDate)
{
    // Values that are not finite or lie too far out give an invalid date-time, and the integer
    // conversions below stay in range.
    if (!std::isfinite(oleDate) || std::fabs(oleDate) > 3.0e6) return {};
    // The integer part counts days (negative before the epoch); the fraction
    // is the time of day either way.
    double whole = std::trunc(oleDate);
    qint64 msecs = qint64(std::llround(std::fabs(oleDate - whole) * MsecsPerDay));
    // Rounding can reach a full day, which QTime cannot hold: 2.999999999999 rounds to 86400000 ms
    // and becomes midnight of day 3.
    if (msecs >= qint64(MsecsPerDay)) {
        msecs -= qint64(MsecsPerDay);
        whole += 1;
    }
    return QDateTime(OleEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}
