/*
 * Lets the user pick a record type and shows its stored results in a CRecListCtrl. A change in the
 * combo box goes through applyType, which reloads the list and repaints it. The combo index, the
 * RecordType value and the stored number are the same 0 to 2, so the items must keep the order of
 * the enum. The widgets are placed by hand and the dialog's fixed size is worked out from the
 * column widths.
 */
#include "crecorddlg.h"

#include "common/designcolours.h"
#include "creclistctrl.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int InsetLeft = 15, InsetTop = 50, InsetRight = 15, InsetBottom = 15;
const QString recordTypeKey = u"RecordType"_s;
} // namespace

// The two test categories decide the type themselves; any other category falls back to the stored
// number, 0 if there is none. A stored 7 becomes 2 and a stored -3 becomes 0.
RecordType CRecordDlg::InitialRecordType(const ProfileStore& store, int category)
{
    if (category == CatChiTest) return RecordType::Chinese;
    if (category == CatEngTest) return RecordType::English;
    // A stored number outside the three lists the other languages.
    const int stored = store.GetProfileInt(recordTypeKey, recordTypeKey, 0);
    return RecordType(std::clamp(stored, 0, 2));
}

CRecordDlg::CRecordDlg(ProfileStore& profile, RecordType recordType, QWidget* parent)
    : QDialog(parent), store(profile)
{
    setWindowTitle(u"用户记录"_s);
    setFont(QFont(u"宋体"_s, 10));
    SetDesignColours(this, QPalette::Window, Qt::white);
    setAutoFillBackground(true);

    auto* label = new QLabel(u"类别:"_s, this);
    types = new QComboBox(this);
    types->addItems({u"中文测试"_s, u"英文测试"_s, u"其它语言测试"_s});
    label->setBuddy(types);
    label->move(InsetLeft, 15);
    types->move(InsetLeft + label->sizeHint().width() + 6, 12);
    // No layout manages the box, so it has to be given its size here.
    types->resize(types->sizeHint());

    list = new CRecListCtrl(store, this);
    // Each column's widest text keeps it from cutting a digit in fonts
    // wider than the widths were made for.
    struct Column
    {
        QString title;
        int width;
        QString widest;
    };
    const QList<Column> columns = {
        {u"序号"_s, 50, u"10"_s},         {u"速度(字符/分)"_s, 105, u"65535"_s},
        {u"正确率(%)"_s, 80, u"99.99"_s}, {u"录入字符数"_s, 120, u"9999999"_s},
        {u"用时"_s, 70, u"99:59:59"_s},   {u"开始时间"_s, 145, u"2026-12-28 23:58:58"_s}};
    int width = 0;
    for (int i = 0; i < columns.size(); ++i) {
        list->AddColumn(columns[i].title, columns[i].width,
                        i == 0 ? Qt::AlignHCenter : Qt::AlignLeft, columns[i].widest);
        // Asks the list for the width, because AddColumn may have made the column wider than the
        // number passed in.
        width += list->ColumnWidth(i);
    }
    // One header and ten rows: 11 * 25 = 275 pixels.
    const int height = CRecListCtrl::RowHeight * 11;
    setFixedSize(InsetLeft + width + InsetRight, InsetTop + height + InsetBottom);
    list->setGeometry(InsetLeft, InsetTop, width, height);

    types->setCurrentIndex(int(recordType));
    // Called directly because setting index 0 on a box already at 0 sends no signal, and the list
    // would stay empty. The connection comes afterwards, so the first load happens once.
    applyType(types->currentIndex());
    connect(types, &QComboBox::currentIndexChanged, this, &CRecordDlg::applyType);
    types->setFocus();
}

void CRecordDlg::applyType(int index)
{
    list->SetRecordType(RecordTypeSection(RecordType(index)));
    list->update();
}

// Closing by Esc or the title bar comes through here as well, so the type last shown is stored
// whichever way the dialog ends.
void CRecordDlg::done(int result)
{
    store.WriteProfileInt(recordTypeKey, recordTypeKey, types->currentIndex());
    QDialog::done(result);
}
