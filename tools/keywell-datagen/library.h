#pragma once

#include <QStringList>

// keywell-datagen library WB86 WB98 PINYIN VARIANTS MAPPINGS FORTUNES-ZH TOM-SAWYER
//     SHERLOCK APPDIR
// writes the lesson collections made from texts in Debian packages into the
// program folder APPDIR: one folder per collection under the Chinese and
// English article and test folders, and Data/SOURCES, which names each
// collection's text, package, upstream and licence. FORTUNES-ZH is the
// folder of fortunes-zh's files; the dictionaries decide which characters a
// learner can type. Chinese texts are written in the standard simplified
// forms Unihan gives (VARIANTS, Unihan_Variants.txt), and a text that still
// holds a character outside the standard list (MAPPINGS,
// Unihan_OtherMappings.txt, kTGH) is left out. The same inputs give the
// same bytes.
int WriteLibrary(QStringList args);
