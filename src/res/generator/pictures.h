#pragma once

// Every picture of the programs, drawn at a scale of 1 or 2. The layouts are
// in logical pixels; the picture is `scale` times as large.

#include <QImage>

// Two-state keyboards: the normal half on top, the highlighted half below.
QImage DrawKeyboard(int scale);
QImage DrawKeypad(int scale);
QImage DrawRadicalChart(int version, int scale); // version 86 or 98

QImage DrawBothHands(int scale);
QImage DrawRightHand(int scale);

QImage DrawClockStrip(int scale);
QImage DrawReturnMark(int scale);
QImage DrawControlIcons(int scale);
QImage DrawTreeIcons(int scale);
QImage DrawFontKinds(int scale);
QImage DrawBackground(int scale);
QImage DrawSignInBackground(); // 1x only
QImage DrawPausePicture(int scale);
QImage DrawProgramIcon(int size);
