#pragma once

#include "settings/viewsettings.h"

#include <QWidget>

// Keywell's main window: 885 x 660 pixels, neither resizable nor
// maximisable. It remembers its position and layout mode in the user's
// settings. Until the typing view moves in, the frame keeps the view's
// settings itself, so they are loaded and saved at the same moments.
class CTypeFrame final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FrameWidth = 885;
    static constexpr int FrameHeight = 660;

    explicit CTypeFrame(QWidget* parent = nullptr);

    int LayoutMode() const { return layoutMode; }
    // Default position: centred on the primary screen.
    static QPoint DefaultPosition();

Q_SIGNALS:
    void SwitchUserRequested();
    void ExitRequested();
    // After the settings and the position are written.
    void Closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void saveState();
    void fitOuterSize();

    int layoutMode = 0;
    ViewSettings viewSettings;
    bool saved = false;
};
