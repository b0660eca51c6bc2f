#pragma once

#include "results/testrecord.h"

#include <QList>
#include <QWidget>

class ProfileStore;

struct COLINFO
{
    QString title;
    int width;
    Qt::Alignment format;
};

// The table of a record type's ten best results, drawn by itself: a blue
// header band, striped rows, and a red mark on the latest record.
class CRecListCtrl final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowHeight = 25;
    static const QColor HeaderColour;
    static const QColor StripeColour;

    explicit CRecListCtrl(ProfileStore& store, QWidget* parent = nullptr);

    // A column at least width wide, and wide enough for its title and for
    // widest, the longest text it is to show, in the list's font.
    void AddColumn(const QString& title, int width, Qt::Alignment format,
                   const QString& widest = {});
    int ColumnWidth(int column) const { return columns.value(column).width; }
    void SetRecordType(const QString& type);

    QString RecordType() const { return recordType; }
    const QList<TestRecord>& Records() const { return records; }
    // The row of the latest record, -1 with none.
    int LatestRow() const;
    // The six cell texts of a row of the records dialog.
    static QStringList CellTexts(const TestRecord& record, int row);
    static QString ElapsedText(quint32 seconds);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ProfileStore& store;
    QString recordType;
    QList<COLINFO> columns;
    QList<TestRecord> records;
};
