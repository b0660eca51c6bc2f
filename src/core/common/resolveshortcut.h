#pragma once

#include <QString>

// Whether a dropped file is a shortcut: a symbolic link, a freedesktop
// ".desktop" file, or a Windows ".lnk" file.
bool IsShortcut(const QString& path);

// The file a shortcut points to: the final target of a symbolic link, the
// local file of a ".desktop" link (Type=Link, URL=file:...). Empty when it
// cannot be resolved (a broken link, a ".lnk" file, a link to elsewhere).
QString ResolveShortcut(const QString& path);
