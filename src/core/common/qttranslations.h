#pragma once

// Qt's own texts (the Yes and No of message boxes, file dialogs, edit
// menus) in Chinese, like the rest of the interface. Call once after the
// application object exists; false when Debian's qt6-translations-l10n is
// missing, and the texts stay English.
bool InstallQtTranslations();
