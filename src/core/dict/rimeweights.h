#pragma once

#include <QHash>
#include <QString>

// How often characters and words are used, from a rime table: the weights of
// its "text<TAB>reading<TAB>weight" lines after the "..." that ends the
// header, a text's weights added up over its readings. False when the file
// cannot be read or has no such header.
bool ReadRimeWeights(const QString& path, QHash<QString, double>& weights);
