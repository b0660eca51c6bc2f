#pragma once

// Makes the Windows face names that settings hold ("宋体", "黑体", "楷体",
// "微软雅黑", "FixedSys", "Courier New", "Arial", "Tahoma", ...) resolve to
// installed Debian faces with clear CJK and Latin glyphs: for the Song and
// Kai faces DejaVu Sans Mono (ASCII of one width, as in SimSun) with Noto
// Serif CJK for Chinese, Noto Sans CJK for the Hei faces, DejaVu for the
// Latin ones. Call once, after the application object exists and before any
// font is made.
void RegisterFontSubstitutions();

class QString;

// Whether a family draws symbols in place of letters (Dingbats, Symbol):
// its own name drawn in it would show only pictures.
bool IsSymbolFamily(const QString& family);
