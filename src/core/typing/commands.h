#pragma once

#include <QKeyCombination>
#include <QString>
#include <array>
#include <functional>
#include <span>

class TypingRun;

// The command numbers shared by the accelerators, the context menu and the
// control-panel buttons. The frame offers every one to the typing view first.
enum Command : int
{
    CmdRecords = 150,
    CmdAbout = 151,
    CmdExit = 152,
    CmdSettings = 155,
    CmdCourse = 158, // also a double click
    CmdViewMode = 159,
    CmdChama = 160,
    CmdZigen = 168,
    CmdSwitchUser = 173,
    CmdStatistics = 175,
    CmdPause = 32778,
    CmdStop = 32779,
    CmdFirstPage = 32784,
    CmdPreviousPage = 32785, // also the mouse wheel
    CmdNextPage = 32786,     // also the mouse wheel
    CmdLastPage = 32787,
    CmdGoToPage = 32818,
    CmdEditNotepad = 32908,
    CmdEditWordPad = 32909,
    CmdEditWord = 32911,
    CmdPageCharCount = 32918, // information only
    CmdShowInFileManager = 32919,
    CmdRandomPage = 32925,
    CmdPaste = 32926,
    CmdEncoding = 32935, // information only
    CmdCaretToPageStart = 32937,
    CmdToggleKeyboard = 32939,
};

// What the enabling rules look at: the run and the view around it.
struct CommandState
{
    bool hasLesson = false;
    bool running = false;
    bool paused = false;
    int currentPage = 0;
    int pageCount = 0;
    bool caretPastPageStart = false;
    qsizetype pageCharCount = 0;
    bool lessonNamed = false;       // a lesson file (or its folder) is chosen
    bool keyboardAvailable = false; // the category has a keyboard and its view mode shows one
    bool keyboardShown = false;
    QString encodingName;
    // Asked only by the rule that needs it: reading the clipboard can be a
    // round trip to the display server.
    std::function<bool()> clipboardHasText;

    // The run's part; the view fills in the rest.
    static CommandState Of(const TypingRun& run);
};

struct CommandInfo
{
    Command id;
    const char16_t* menuText;            // the context menu's item, or nullptr
    const char16_t* menuTextOn;          // the item while the keyboard it toggles shows, or nullptr
    std::array<QKeyCombination, 2> keys; // Qt::Key_unknown for none
    const char16_t* keyText;             // the shortcut as the menu and the panel's tip show it
    int panelButton;                     // the control-panel button, -1 for none
    const char16_t* panelName;           // the text on that button
    bool (*enabled)(const CommandState&); // nullptr: always enabled

    bool IsEnabled(const CommandState& state) const { return !enabled || enabled(state); }
    // The menu item with its shortcut after a tab and the figures filled in.
    QString MenuText(const CommandState& state) const;
};

// Every command, in number order.
std::span<const CommandInfo> Commands();
// The command with this number, or nullptr.
const CommandInfo* FindCommand(int id);
// Unknown numbers are enabled: the frame handles some the view does not know.
bool IsCommandEnabled(int id, const CommandState& state);
