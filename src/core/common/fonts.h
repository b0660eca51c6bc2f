#pragma once

// Makes the face names that settings hold ("宋体", "FixedSys", ...) resolve to
// the installed faces that stand for them: AR PL UMing or Noto CJK for the
// Song faces, DejaVu Sans Mono for FixedSys. Call once, after the
// application object exists and before any font is made.
void RegisterFontSubstitutions();
