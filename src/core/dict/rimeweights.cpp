/*
 * Adds a rime table's weights to the caller's hash, which is not cleared first, so several tables
 * can be summed into it.
 */
#include "rimeweights.h"

#include <QFile>
#include <QStringList>

using namespace Qt::StringLiterals;

bool ReadRimeWeights(const QString& path, QHash<QString, double>& weights)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    bool body = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!body) {
            body = line == u"...";
            continue;
        }
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 3) continue;
        // A percent sign is dropped without scaling: "40%" adds 40.
        QString w = fields[2];
        const bool percent = w.endsWith(u'%');
        if (percent) w.chop(1);
        bool ok = false;
        const double weight = w.toDouble(&ok);
        if (ok) weights[fields[0]] += weight;
    }
    // Still false if no "..." line came, and then nothing was added.
    return body;
}
