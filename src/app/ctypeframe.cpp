#include "ctypeframe.h"

#include "aids/cctrlwnd.h"
#include "aids/cinfownd.h"
#include "aids/ctipinfownd.h"
#include "common/programfolder.h"
#include "common/windowposition.h"
#include "common/writenotice.h"
#include "lessons/lessoncategory.h"
#include "settings/profilestore.h"
#include "typing/commands.h"
#include "view/ctypeview.h"
#include "view/infopanelpainter.h"
#include "view/viewcommands.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

const QString MainWnd = u"MainWnd"_s;

// A screen reader meets the frame as a window, named by its title.
QAccessibleInterface* frameFactory(const QString&, QObject* object)
{
    if (auto* frame = qobject_cast<CTypeFrame*>(object))
        return new QAccessibleWidget(frame, QAccessible::Window);
    return nullptr;
}

} // namespace

CTypeFrame::CTypeFrame(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    static const bool accessible = [] {
        QAccessible::installFactory(frameFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    layoutMode = Profile().GetProfileInt(MainWnd, u"LayoutMode", 0);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(FrameWidth, FrameHeight);

    view = new CTypeView(this);
    commands = new ViewCommands(*view);
    controlPanel = new CCtrlWnd(this);
    infoPanel = new CInfoWnd(this);
    tipBar = new CTipInfoWnd(this);
    tipBar->SetColors(Qt::black, Qt::white, QColor(192, 192, 192));
    tipBar->LoadTips(NativePath(u"Data\\提示\\提示.txt"_s), view->Category().group);
    tipBar->SetRunQuery([this] { return view->Run().IsRunning(); });
    connect(controlPanel, &CCtrlWnd::Command, this, &CTypeFrame::OnCommand);
    view->onControlButton = [this](int index, bool on) { controlPanel->EnableButton(index, on); };
    view->onCategoryCaption = [this](const QString& text) { controlPanel->SetCaption(text); };
    view->onTipRotation = [this](bool on) { tipBar->SetRotation(on); };
    view->onTipGroup = [this](const QString& group) {
        tipBar->LoadTips(NativePath(u"Data\\提示\\提示.txt"_s), group);
    };
    infoPanel->SetPainter(
        [this, painter = std::make_shared<InfoPanelPainter>()](QPainter& p, const QRect& r) {
            painter->Paint(p, r, view->Run(), view->Coaching());
        });
    infoPanel->SetFigures([this] { return InfoPanelPainter::Figures(view->Run()); });
    view->onInfoPanelRepaint = [this] { infoPanel->update(); };
    // Before painting over a part of the window's back buffer that the X
    // server may still be reading, Qt waits for the server (a round trip).
    // Each key's rows are the last key's rows, so every key would wait
    // before its pixels show. Painted right after a key, the panel takes
    // that wait instead once the key is on the screen; one pixel of it
    // painted again on the next turn leaves only that pixel waiting, which
    // no key's rows touch, whatever else painted the view meanwhile.
    view->onKeyPainted = [this] {
        infoPanel->repaint();
        QTimer::singleShot(0, infoPanel, [this] { infoPanel->repaint(QRect(0, 0, 1, 1)); });
    };
    view->layoutMode = [this] { return layoutMode; };
    view->onLayoutMode = [this](int mode) { SetLayoutMode(mode); };
    controlPanel->EnableButton(1, false);
    controlPanel->EnableButton(2, false);
    placeChildren();
    setFocusProxy(view);
    ViewCommands::AddAccelerators(this, [this](int id) { OnCommand(id); });
    view->StartupLoad();
}

CTypeFrame::~CTypeFrame()
{
    saveState();
}

std::array<QRect, 4> CTypeFrame::ChildRects(int layoutMode, QSize client)
{
    const int l = Gap, t = Gap, r = client.width() - Gap, b = client.height() - Gap;
    auto rect = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    if (layoutMode == 1) {
        return {rect(r - 200, t, r, t + 290), rect(r - 200, t + 293, r, b),
                rect(l, t, r - 203, b - 34), rect(l, b - 31, r - 203, b)};
    }
    return {rect(l, t, l + 200, t + 290), rect(l, t + 293, l + 200, b), rect(l + 203, t, r, b - 34),
            rect(l + 203, b - 31, r, b)};
}

void CTypeFrame::placeChildren()
{
    const auto rects = ChildRects(layoutMode, size());
    view->setGeometry(rects[ViewRect]);
    controlPanel->setGeometry(rects[ControlPanelRect]);
    infoPanel->setGeometry(rects[InfoPanelRect]);
    tipBar->setGeometry(rects[TipBarRect]);
    update();
}

void CTypeFrame::SetLayoutMode(int mode)
{
    if (mode == layoutMode) return;
    layoutMode = mode;
    placeChildren();
}

void CTypeFrame::OnCommand(int id)
{
    if (commands->OnCommand(id)) return;
    if (id == CmdSwitchUser)
        Q_EMIT SwitchUserRequested();
    else if (id == CmdExit)
        Q_EMIT ExitRequested();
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

void CTypeFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view) placeChildren();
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
    // Every file that fails is told in one message, after all were tried.
    const WriteNotice::Gather gather(this);
    // The frame's keys join the view's settings in one write of the file.
    const ProfileStore::Batch batch(Profile());
    // A minimised window keeps the position it had when it was last seen;
    // one the desktop placed keeps what the file says.
    if (!isMinimized() && CanPlaceWindows()) {
        const QPoint at = frameGeometry().topLeft();
        Profile().WriteProfileInt(MainWnd, u"left", at.x());
        Profile().WriteProfileInt(MainWnd, u"top", at.y());
    }
    Profile().WriteProfileInt(MainWnd, u"LayoutMode", layoutMode);
    view->SaveState();
}
