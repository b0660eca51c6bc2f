#include "crecorddlg.h"

#include "creclistctrl.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"

#include <QComboBox>
#include <QLabel>

namespace {
constexpr int InsetLeft = 15, InsetTop = 50, InsetRight = 15, InsetBottom = 15;
const QString recordTypeKey = QStringLiteral("RecordType");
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
        return QStringLiteral("ChiTest");
    case 1:
        return QStringLiteral("EngTest");
    default:
        return QStringLiteral("OtherTest");
    }
}

CRecordDlg::CRecordDlg(ProfileStore& profile, int recordType, QWidget* parent)
    : QDialog(parent), store(profile)
{
    setWindowTitle(QStringLiteral("用户记录"));
    setFont(QFont(QStringLiteral("宋体"), 10));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto* label = new QLabel(QStringLiteral("类别:"), this);
    types = new QComboBox(this);
    types->addItems({QStringLiteral("中文测试"), QStringLiteral("英文测试"),
                     QStringLiteral("其它语言测试")});
    label->setBuddy(types);
    label->move(InsetLeft, 15);
    types->move(InsetLeft + label->sizeHint().width() + 6, 12);
    types->resize(types->sizeHint());

    list = new CRecListCtrl(store, this);
    const QList<std::pair<QString, int>> columns = {
        {QStringLiteral("序号"), 50},          {QStringLiteral("速度(字符/分)"), 105},
        {QStringLiteral("正确率(%)"), 80},     {QStringLiteral("录入字符数"), 120},
        {QStringLiteral("用时"), 70},          {QStringLiteral("开始时间"), 145}};
    int width = 0;
    for (int i = 0; i < columns.size(); ++i) {
        list->AddColumn(columns[i].first, columns[i].second, i == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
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
