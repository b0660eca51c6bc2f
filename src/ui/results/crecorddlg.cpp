#include "crecorddlg.h"

#include "creclistctrl.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"

#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
constexpr int InsetLeft = 15, InsetTop = 50, InsetRight = 15, InsetBottom = 15;
const QString recordTypeKey = u"RecordType"_s;
} // namespace

int CRecordDlg::InitialRecordType(const ProfileStore& store, int category)
{
    if (category == CatChiTest) return 0;
    if (category == CatEngTest) return 1;
    return store.GetProfileInt(recordTypeKey, recordTypeKey, 0);
}

QString CRecordDlg::RecordTypeOfIndex(int index)
{
    switch (index) {
    case 0:
        return u"ChiTest"_s;
    case 1:
        return u"EngTest"_s;
    default:
        return u"OtherTest"_s;
    }
}

CRecordDlg::CRecordDlg(ProfileStore& profile, int recordType, QWidget* parent)
    : QDialog(parent), store(profile)
{
    setWindowTitle(u"用户记录"_s);
    setFont(QFont(u"宋体"_s, 10));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* label = new QLabel(u"类别:"_s, this);
    types = new QComboBox(this);
    types->addItems({u"中文测试"_s, u"英文测试"_s, u"其它语言测试"_s});
    label->setBuddy(types);
    label->move(InsetLeft, 15);
    types->move(InsetLeft + label->sizeHint().width() + 6, 12);
    types->resize(types->sizeHint());

    list = new CRecListCtrl(store, this);
    const QList<std::pair<QString, int>> columns = {{u"序号"_s, 50},      {u"速度(字符/分)"_s, 105},
                                                    {u"正确率(%)"_s, 80}, {u"录入字符数"_s, 120},
                                                    {u"用时"_s, 70},      {u"开始时间"_s, 145}};
    int width = 0;
    for (int i = 0; i < columns.size(); ++i) {
        list->AddColumn(columns[i].first, columns[i].second,
                        i == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
        width += columns[i].second;
    }
    const int height = CRecListCtrl::RowHeight * 11;
    setFixedSize(InsetLeft + width + InsetRight, InsetTop + height + InsetBottom);
    list->setGeometry(InsetLeft, InsetTop, width, height);

    types->setCurrentIndex(std::clamp(recordType, 0, 2));
    applyType(types->currentIndex());
    connect(types, &QComboBox::currentIndexChanged, this, &CRecordDlg::applyType);
    types->setFocus();
}

void CRecordDlg::applyType(int index)
{
    list->SetRecordType(RecordTypeOfIndex(index));
    list->update();
}

void CRecordDlg::done(int result)
{
    store.WriteProfileInt(recordTypeKey, recordTypeKey, types->currentIndex());
    QDialog::done(result);
}
