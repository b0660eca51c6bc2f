#pragma once

// What a screen reader sees of the painted aids: the control panel's
// buttons as buttons, the information panel's figures as labelled values
// and the tips bar as the tip on show. Installed once, by the first of
// those widgets made.
void InstallAidsAccessibility();
