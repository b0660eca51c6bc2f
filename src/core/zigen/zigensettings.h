#pragma once

#include "common/checkedfile.h"
#include "common/codetype.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

// Zigen's own keys in Config.ini: the chart type last shown and where the
// window was.
class ZigenSettings final
{
public:
    int zigenType = 0;
    std::optional<int> left;
    std::optional<int> top;

    // A missing or unreadable file gives the defaults (Wubi 86, centred).
    static ZigenSettings Load(const QString& path);

    // Writes the type, and the position when one is given; every other line
    // of the file stays. On failure the file is left as it was and error
    // says why.
    static bool Save(const QString& path, int zigenType, std::optional<QPoint> position,
                     WriteError* error = nullptr);
};

// The chart type the command line asks for: 0 or 1 from a first argument
// that reads as that decimal integer, otherwise -1 (use the saved type).
int ChartTypeArgument(const QStringList& arguments);

// The argument keywell starts zigen with: the chart of the Wubi version
// practised ("0" or "1"); with pinyin "-1", so zigen shows the chart it
// showed last.
QString ChartTypeArgumentFor(CodeType codeType);
