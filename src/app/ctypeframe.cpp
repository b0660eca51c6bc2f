#include "ctypeframe.h"

#include "settings/profilestore.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

const QString MainWnd = u"MainWnd"_qs;

} // namespace

CTypeFrame::CTypeFrame(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    layoutMode = Profile().GetProfileInt(MainWnd, u"LayoutMode", 0);
    viewSettings.Load(Profile());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(FrameWidth, FrameHeight);

    auto* switchUser = new QAction(this);
    switchUser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(switchUser, &QAction::triggered, this, &CTypeFrame::SwitchUserRequested);
    auto* exit = new QAction(this);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    connect(exit, &QAction::triggered, this, &CTypeFrame::ExitRequested);
    addActions({switchUser, exit});
}

QPoint CTypeFrame::DefaultPosition()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(FrameWidth, FrameHeight);
    return QPoint((size.width() - FrameWidth) / 2, (size.height() - FrameHeight) / 2);
}

void CTypeFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window manager adds its decorations once the window is up.
    QTimer::singleShot(0, this, &CTypeFrame::fitOuterSize);
}

void CTypeFrame::fitOuterSize()
{
    // 885 x 660 is the outer size; the client area is what the decorations leave.
    const QMargins m = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize client(FrameWidth - m.left() - m.right(), FrameHeight - m.top() - m.bottom());
    if (client != size() && client.isValid()) setFixedSize(client);
}

void CTypeFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 128));
}

void CTypeFrame::closeEvent(QCloseEvent* event)
{
    saveState();
    event->accept();
    Q_EMIT Closed();
}

void CTypeFrame::saveState()
{
    if (saved) return;
    saved = true;
    // A minimised window keeps the position it had when it was last seen.
    if (!isMinimized()) {
        const QPoint at = frameGeometry().topLeft();
        Profile().WriteProfileInt(MainWnd, u"left", at.x());
        Profile().WriteProfileInt(MainWnd, u"top", at.y());
    }
    Profile().WriteProfileInt(MainWnd, u"LayoutMode", layoutMode);
    viewSettings.Save(Profile());
}
