#pragma once

#include <QString>

class QMimeData;

// Text a drag offers, in the formats both drop targets (the typing view and
// the course tree) take: "text/plain" with no charset (UTF-8) or with a
// Unicode charset (utf-8, utf-16, utf-16le, utf-16be), then the ANSI code
// page's names (gbk, gb2312, gb18030). Names compare ignoring case.
bool OffersDroppedText(const QMimeData& data);

// The text of the first offered format, Unicode before ANSI, decoded by the
// charset its format names. False, with text empty, when none is offered or
// the bytes cannot be decoded.
bool DroppedText(const QMimeData& data, QString& text);
