#pragma once

#include <QString>

// The outside programs a lesson file is opened with. Each takes a native
// path (possibly empty: the program then starts without a file) and starts
// the program without waiting; failures are silent, as the callers want.
namespace OutsidePrograms {

// The desktop's default application for the file (the plain-text editor).
bool OpenWithTextEditor(const QString& path);
// A rich-text editor when one is installed: LibreOffice Writer, AbiWord.
bool OpenWithRichTextEditor(const QString& path);
// The word processor: LibreOffice Writer when installed, else nothing.
bool OpenWithWordProcessor(const QString& path);
// Shows the file (or the folder itself, for a path ending in '/') in the
// file manager, selected when the file manager can do so; else opens the
// folder that holds it.
bool ShowInFileManager(const QString& path);

} // namespace OutsidePrograms
