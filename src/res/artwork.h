#pragma once

#include "common/loadimagefile.h"

#include <QImage>
#include <QString>
#include <QStringView>

// The programs' pictures, drawn at build time by keywell-artwork and compiled
// into the resource library keywell_res (link it into the program or test that
// shows them). Every picture exists at 1x as ":/artwork/<name>.png" and at 2x
// as ":/artwork/<name>@2x.png", twice the size with the same layout.
namespace Artwork {

// Two-state pictures: the top half normal (grey keys), the bottom half the
// same keys highlighted (green). Key rectangles are KeyboardModel's tables.
inline constexpr QStringView Keyboard = u"keyboard"; // 661 x 442, kind 0
inline constexpr QStringView Keypad = u"keypad";     // 177 x 442, kind 1
inline constexpr QStringView Wubi86 = u"wubi86";     // 661 x 458, kind 2
inline constexpr QStringView Wubi98 = u"wubi98";     // 661 x 458, kind 3

// Hands seen from the back with transparency; fingertips on the finger
// circle centres of KeyboardModel::FingerCentre.
inline constexpr QStringView BothHands = u"hands";     // 486 x 279
inline constexpr QStringView RightHand = u"righthand"; // 190 x 279

// 210 x 25: fourteen glyphs of 15 x 25 on black: 0-9, colon, play, pause, stop.
inline constexpr QStringView ClockStrip = u"clock";
inline constexpr int ClockGlyphWidth = 15;
inline constexpr int ClockColon = 10, ClockPlay = 11, ClockPause = 12, ClockStop = 13;

// 18 x 9: two copies of a return arrow side by side, black on cyan
// (RGB 0, 255, 255), which is the key colour.
inline constexpr QStringView ReturnMark = u"returnmark";

// 374 x 20: the seventeen control-panel icons of 22 x 20 in button order
// (the last for the button in the caption strip); RGB(192, 192, 192) is
// transparent.
inline constexpr QStringView ControlIcons = u"ctrlicons";
inline constexpr int ControlIconWidth = 22;
inline constexpr int ControlIconCount = 17;
inline constexpr QRgb ControlIconKey = 0xffc0c0c0;

// 90 x 16: five course-tree icons of 18 x 16 (tree diagram, purple gem, blue
// gem, closed folder, open folder); pure red is transparent.
inline constexpr QStringView TreeIcons = u"treeicons";
inline constexpr int TreeIconWidth = 18;
inline constexpr QRgb TreeIconKey = 0xffff0000;

// 96 x 17: six font-kind images of 16 x 17 (TrueType, device, raster, each
// followed by its fixed-pitch form with a pink mark); white is transparent.
inline constexpr QStringView FontKinds = u"fontkinds";
inline constexpr int FontKindWidth = 16;
inline constexpr QRgb FontKindKey = 0xffffffff;

// 390 x 312, a blue abstract background (control panel, sign-in dialog).
inline constexpr QStringView Background = u"background";

// 390 x 312, 24 bits, at 1x only: morning light over a rice field, behind the
// sign-in dialog's controls, which shows it unscaled.
inline constexpr QStringView SignIn = u"signin";

// 64 x 64 with transparency, shown by the pause dialog.
inline constexpr QStringView Pause = u"pause";

// The program icon at the sizes window decorations ask for.
inline constexpr int ProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
inline QString ProgramIconName(int size)
{
    return QStringLiteral("keywell-") + QString::number(size);
}

// ":/artwork/<name>.png" for scale 1, ":/artwork/<name>@2x.png" for 2.
inline QString Path(QStringView name, int scale = 1)
{
    return QStringLiteral(":/artwork/") + name.toString() +
           (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

// The picture for a device pixel ratio: the 2x one (with its ratio set) on
// high-density screens, else the 1x one. A null image when it is missing.
inline QImage Load(QStringView name, qreal devicePixelRatio = 1.0)
{
    if (devicePixelRatio > 1.0) {
        QImage image = LoadPngResource(Path(name, 2));
        if (!image.isNull()) {
            image.setDevicePixelRatio(2.0);
            return image;
        }
    }
    return LoadPngResource(Path(name, 1));
}

} // namespace Artwork
