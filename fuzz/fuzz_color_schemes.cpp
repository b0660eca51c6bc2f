// libFuzzer target: any colour scheme file of a user, read into schemes that
// write back to the records they came from.
#include "fuzzinput.h"
#include "settings/colorschemes.h"

#include <QByteArray>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const QList<ColorScheme> schemes =
        ReadColorSchemeFile(FuzzInput::WriteScratch(u"配色方案.dat"_s, bytes), &error);
    // The division drops a partial record at the end, so MaxSchemeRecords whole records plus a few
    // stray bytes still count as within the limit.
    const bool tooLong = bytes.size() / ColorScheme::RecordSize > MaxSchemeRecords;
    Check(error.isEmpty() != tooLong, "refused when too long, and only then");
    // A file shorter than one record, even an empty one, must give no schemes and no error; one
    // over the limit gives none at all, not a cut list.
    Check(schemes.size() == (tooLong ? 0 : bytes.size() / ColorScheme::RecordSize),
          "whole records only");
    for (const ColorScheme& s : schemes) {
        Check(s.name.size() <= 32 && !s.name.contains(QChar(0)), "name");
        // Names of up to 32 code units may be read, but only those within MaxNameLength must
        // survive ToRecord and FromRecord unchanged.
        if (s.name.size() <= ColorScheme::MaxNameLength) {
            const QByteArray record = s.ToRecord();
            Check(ColorScheme::FromRecord(record.constData()) == s, "scheme round trip");
        }
    }
    (void)ProposedSchemeName(schemes);
    (void)CheckSchemeName(schemes.isEmpty() ? u"自定义1"_s : schemes.last().name, schemes);
    return 0;
}
