#pragma once

#include <QRect>
#include <QWidget>
#include <array>

class CCtrlWnd;
class CInfoWnd;
class CTipInfoWnd;
class CTypeView;
class ViewCommands;

// Keywell's main window: 885 x 660 pixels, neither resizable nor
// maximisable. It holds the typing view, the control panel, the information
// panel and the tip bar, owns the accelerators, offers every command to the
// view first and remembers its position and layout mode.
class CTypeFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FrameWidth = 885;
    static constexpr int FrameHeight = 660;
    static constexpr int Gap = 3;

    enum Child
    {
        ControlPanelRect = 0,
        InfoPanelRect = 1,
        ViewRect = 2,
        TipBarRect = 3
    };

    explicit CTypeFrame(QWidget* parent = nullptr);
    ~CTypeFrame() override;

    int LayoutMode() const { return layoutMode; }
    void SetLayoutMode(int mode);
    // Control panel, information panel, view, tip bar for a client size.
    static std::array<QRect, 4> ChildRects(int layoutMode, QSize client);
    // Default position: centred on the primary screen.
    static QPoint DefaultPosition();

    CTypeView* View() const { return view; }
    // A command from an accelerator, a button or a menu: the view's commands first.
    void OnCommand(int id);

Q_SIGNALS:
    void SwitchUserRequested();
    void ExitRequested();
    // After the settings and the position are written.
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveState();
    void fitOuterSize();
    void placeChildren();

    int layoutMode = 0;
    CTypeView* view = nullptr;
    ViewCommands* commands = nullptr; // the view's, which it owns
    CCtrlWnd* controlPanel = nullptr;
    CInfoWnd* infoPanel = nullptr;
    CTipInfoWnd* tipBar = nullptr;
    bool saved = false;
};
