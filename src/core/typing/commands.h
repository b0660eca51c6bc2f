#pragma once

// The command numbers shared by the accelerators, the context menu and the
// control-panel buttons. The frame offers every one to the typing view first.
enum Command : int
{
    CmdRecords = 150,        // Ctrl+R
    CmdAbout = 151,          // Ctrl+A
    CmdExit = 152,           // Ctrl+X
    CmdSettings = 155,       // Ctrl+S
    CmdCourse = 158,         // F2, double click
    CmdViewMode = 159,       // Ctrl+E
    CmdChama = 160,          // Ctrl+C
    CmdZigen = 168,          // Ctrl+W
    CmdSwitchUser = 173,     // Ctrl+L
    CmdPause = 32778,        // Esc
    CmdStop = 32779,         // F4
    CmdFirstPage = 32784,    // Home
    CmdPreviousPage = 32785, // Page Up, Left
    CmdNextPage = 32786,     // Page Down, Right
    CmdLastPage = 32787,     // End
    CmdGoToPage = 32818,     // Ctrl+G
    CmdEditNotepad = 32908,
    CmdEditWordPad = 32909,
    CmdEditWord = 32911,
    CmdPageCharCount = 32918, // information only
    CmdShowInFileManager = 32919,
    CmdRandomPage = 32925,
    CmdPaste = 32926,    // Ctrl+V
    CmdEncoding = 32935, // information only
    CmdCaretToPageStart = 32937,
    CmdToggleKeyboard = 32939,
};
