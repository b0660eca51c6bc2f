#pragma once

#include <QString>

// The key a learner presses for a Chinese punctuation mark: a Chinese input
// method gives "，" for ",", "、" for "\" and "……" for "^" (fcitx5's map for
// simplified Chinese, read at build time). Empty for anything else.
QString PunctuationKey(QChar mark);
