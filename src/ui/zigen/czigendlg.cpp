#include "czigendlg.h"

#include "common/caboutbox.h"
#include "common/programfolder.h"
#include "common/windowposition.h"
#include "common/writenotice.h"
#include "res/artwork.h"
#include "zigen/zigensettings.h"
#include "zigenicon.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>

using namespace Qt::StringLiterals;

namespace {
// Dialog units of the 宋体 9-point dialog font (6 x 12 base units): the
// window is laid out around the chart's fixed pixel size.
constexpr int dluX(int units)
{
    return (units * 6 + 2) / 4;
}
constexpr int dluY(int units)
{
    return (units * 12 + 4) / 8;
}
constexpr int ItemHeight = 15;
} // namespace

CZigenDlg::CZigenDlg(int requestedType, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"五笔字根表"_s);
    setWindowIcon(ZigenIcon());
    setFont(QFont(u"宋体"_s, 9));
    // Every pixel is painted, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(dluX(456), dluY(191));

    const ZigenSettings saved = ZigenSettings::Load(UserPath(u"Config.ini"_s));
    chartType = requestedType == 0 || requestedType == 1 ? requestedType : saved.zigenType;

    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QSize frame = frameGeometry().size();
    move(OnAvailableScreens({saved.left.value_or((screen.width() - frame.width()) / 2),
                             saved.top.value_or((screen.height() - frame.height()) / 2)},
                            frame));

    list = new QComboBox(this);
    list->addItems({u"五笔86版"_s, u"五笔98版"_s});
    // The plain item delegate honours a fixed item height; the menu-like
    // default one of some styles does not.
    list->setItemDelegate(new QStyledItemDelegate(list));
    for (int i = 0; i < list->count(); ++i)
        list->setItemData(i, QSize(0, ItemHeight), Qt::SizeHintRole);
    list->setGeometry(dluX(7), dluY(7), dluX(57), list->sizeHint().height());
    // A saved type outside the list selects nothing and shows no chart.
    list->setCurrentIndex(chartType == 0 || chartType == 1 ? chartType : -1);
    connect(list, &QComboBox::currentIndexChanged, this, &CZigenDlg::OnChartChosen);

    // The window menu stands in for the system menu's own items: the right
    // mouse button on the window, or Alt+Space, opens it.
    windowMenu = new QMenu(this);
    windowMenu->addAction(u"关于 Zigen(&A)..."_s, this, &CZigenDlg::ShowAbout);
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { windowMenu->popup(mapToGlobal(QPoint(0, 0))); });

    list->setFocus();
}

void CZigenDlg::ShowAbout()
{
    CAboutBox about(u"关于 Zigen"_s, ZigenIcon(), u"Zigen 1.0 版"_s, this);
    about.exec();
}

const QImage& CZigenDlg::Chart(int type)
{
    QImage& chart = charts[std::size_t(type)];
    if (chart.isNull())
        chart = Artwork::Load(type == 0 ? Artwork::Wubi86 : Artwork::Wubi98, devicePixelRatioF());
    return chart;
}

void CZigenDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (isMinimized()) {
        const QPixmap icon = windowIcon().pixmap(32, 32);
        p.drawPixmap((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon);
        return;
    }
    if (chartType == 0 || chartType == 1) {
        const QImage& chart = Chart(chartType);
        p.drawImage(ChartOrigin, chart, QRect(0, 0, chart.width(), chart.height() / 2));
    }
}

void CZigenDlg::contextMenuEvent(QContextMenuEvent* event)
{
    windowMenu->popup(event->globalPos());
}

void CZigenDlg::OnChartChosen(int index)
{
    chartType = index;
    update();
}

void CZigenDlg::done(int result)
{
    // A minimised window's place says nothing about where it was shown.
    std::optional<QPoint> position;
    if (!isMinimized() && CanPlaceWindows()) position = pos();
    if (WriteError error;
        !ZigenSettings::Save(WritablePath(u"Config.ini"_s), chartType, position, &error))
        WriteNotice::Show(this, error);
    QDialog::done(result);
}
