#pragma once

#include <QString>
#include <QStringList>

// Starts program with the given arguments as a separate process and returns
// at once, without waiting for it. The arguments are handed over as they
// are, never through a shell. The new process gets the caller's current
// folder and environment. Returns whether the process could be started.
bool RunProgram(const QString& program, const QStringList& arguments = {});
