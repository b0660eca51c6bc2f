#pragma once

#include <QString>

enum class TrashOutcome
{
    Moved,   // the file is in the trash
    NoTrash, // there is no trash to move it to; the file is where it was
    Failed   // the move failed; the file is where it was
};

// The trash of the user's data folder ($XDG_DATA_HOME, else
// $HOME/.local/share), made when missing; empty when neither names an
// absolute folder or the trash cannot be made there.
QString TrashFolder();

// Moves a file to the trash. QFile::moveToTrash makes a trash in the current
// folder when it finds no data folder; this asks TrashFolder first and moves
// nothing without one.
TrashOutcome MoveToTrash(const QString& path, QString* error = nullptr);
