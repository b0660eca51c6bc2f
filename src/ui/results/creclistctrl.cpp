/*
 * Loads the stored records of one type and paints them as a table. The columns are added first
 * with AddColumn, SetRecordType then reads the rows, and paintEvent draws header, stripes, cells
 * and the mark of the latest record into an image before putting it on the screen. The cells come
 * from CellTexts by position, so columns must be added in that same order.
 */
#include "creclistctrl.h"

#include "results/recordstore.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

const QColor CRecListCtrl::HeaderColour(74, 107, 198);
const QColor CRecListCtrl::StripeColour(209, 239, 209);

namespace {
// A day is 1.0 in these times, so one second is 1/86400.
constexpr double HalfSecond = 0.5 / 86400.0; // in OLE date days
constexpr int MarkSize = 17;
} // namespace

CRecListCtrl::CRecListCtrl(ProfileStore& profile, QWidget* parent) : QWidget(parent), store(profile)
{
    setFont(QFont(u"宋体"_s, 10));
    // Qt then does not clear the background first, which avoids flicker; paintEvent must therefore
    // cover the whole widget, and its image does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRecListCtrl::AddColumn(const QString& title, int width, Qt::Alignment format,
                             const QString& widest)
{
    // A few pixels either side, so no glyph touches the next column.
    constexpr int Padding = 4;
    const QFontMetrics metrics(font(), this);
    // With a title of 40 pixels and a widest text of 61, need is 61 + 8 = 69: a width of 50 grows
    // to 69, one of 105 stays.
    const int need =
        qMax(metrics.horizontalAdvance(title), metrics.horizontalAdvance(widest)) + 2 * Padding;
    columns.append({title, qMax(width, need), format});
}

// Only reads the records; the caller has to ask for the repaint, as CRecordDlg::applyType does.
void CRecListCtrl::SetRecordType(const QString& type)
{
    recordType = type;
    records = StoredTestRecords(store, type);
}

int CRecListCtrl::LatestRow() const
{
    int latest = -1;
    // The half second makes times that differ only by rounding count as equal, and then the lower
    // row wins: with the same time in rows 2 and 5 the result is 5.
    for (int i = 0; i < records.size(); ++i)
        if (latest < 0 || records[i].startTime > records[latest].startTime - HalfSecond) latest = i;
    return latest;
}

QString CRecListCtrl::ElapsedText(quint32 seconds)
{
    // 3725 seconds give 01:02:05. Two digits are the least, so 100 hours show as 100:00:00.
    return u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QStringList CRecListCtrl::CellTexts(const TestRecord& r, int row)
{
    return {
        QString::number(row + 1),   QString::number(r.speed),
        TrimmedPercent(r.accuracy), QString::number(r.characters),
        ElapsedText(r.seconds),     FromOleDate(r.startTime).toString(u"yyyy-MM-dd HH:mm:ss"_s)};
}

void CRecListCtrl::paintEvent(QPaintEvent*)
{
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(Qt::white);
    QPainter p(&buffer);
    p.setFont(font());
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;

    p.fillRect(0, 0, width(), RowHeight, HeaderColour);
    p.setPen(Qt::white);
    int x = 0;
    for (const COLINFO& c : columns) {
        p.drawText(QRect(x, 0, c.width, RowHeight), int(c.format) | flags, c.title);
        x += c.width;
    }

    const int latest = LatestRow();
    for (int i = 0; i < records.size(); ++i) {
        const int top = RowHeight * (i + 1);
        if (i % 2) p.fillRect(0, top, width(), RowHeight, StripeColour);
        const QStringList texts = CellTexts(records[i], i);
        if (i == latest && !columns.isEmpty()) {
            // In a column of 50 pixels the mark starts at (50 - 25) / 2 + 4 = 16. Vertically 4 +
            // 17 + 4 fills the row height of 25.
            const QRect mark((columns[0].width - 25) / 2 + 4, top + 4, MarkSize, MarkSize);
            p.fillRect(mark, QColor(255, 0, 0));
            p.setPen(Qt::white);
            p.drawText(mark, Qt::AlignCenter | Qt::TextSingleLine, texts[0]);
        }
        // Needed on each row, since the header and the mark leave the pen white.
        p.setPen(Qt::black);
        x = 0;
        for (int c = 0; c < columns.size() && c < texts.size(); ++c) {
            // The latest record's number is already drawn in white on the mark.
            if (!(c == 0 && i == latest))
                p.drawText(QRect(x, top, columns[c].width, RowHeight),
                           int(columns[c].format) | flags, texts[c]);
            x += columns[c].width;
        }
    }
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}
