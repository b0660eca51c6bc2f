/*
 * Launches a detached program, refusing an empty name up front.
 */
#include "runprogram.h"

#include <QProcess>

bool RunProgram(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, arguments);
}
