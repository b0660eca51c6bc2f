/*
 * Says which commands there are, how their menu items read and whether each can be used at the
 * moment. Everything rests on one constant table, whose rows point to small rule functions that
 * look only at a CommandState. CommandState::Of fills in what the typing run knows, and the caller
 * must set the remaining fields before asking the rules that read them. FindCommand finds a row by
 * its number; IsCommandEnabled and MenuText then apply that row to the state.
 */
#include "commands.h"

#include "typing/typingrun.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fills the key slots a command leaves unused; a command without a shortcut has it in both.
constexpr QKeyCombination None(Qt::Key_unknown);

// A lesson and no run under way; a paused run is not over.
bool ready(const CommandState& s)
{
    return s.hasLesson && !s.running && !s.paused;
}

// Turning pages needs a second page to go to, and is refused during a run or a pause.
bool paging(const CommandState& s)
{
    return ready(s) && s.pageCount >= 2;
}

// False while paused, so a paused run can be stopped but not paused again.
bool running(const CommandState& s)
{
    return s.hasLesson && s.running;
}

// A paused run can still be finished.
bool stoppable(const CommandState& s)
{
    return s.hasLesson && (s.running || s.paused);
}

bool backward(const CommandState& s)
{
    return paging(s) && s.currentPage > 0;
}

bool forward(const CommandState& s)
{
    // Pages count from 0: of 5 pages, the last is 4, and 3 is the last one to go forward from.
    return paging(s) && s.currentPage < s.pageCount - 1;
}

bool caretAway(const CommandState& s)
{
    return ready(s) && s.caretPastPageStart;
}

// Nothing under way: every run so far has been counted.
bool idle(const CommandState& s)
{
    // Unlike ready, this asks for no lesson, so the statistics open without one.
    return !s.running && !s.paused;
}

bool hasLesson(const CommandState& s)
{
    return s.hasLesson;
}

bool lessonNamed(const CommandState& s)
{
    // Looks at neither the run nor the cells, so these items stay usable while typing.
    return s.lessonNamed;
}

bool keyboardAvailable(const CommandState& s)
{
    return s.keyboardAvailable;
}

bool clipboardText(const CommandState& s)
{
    // Calling an empty std::function throws; a state without the callback counts as having no
    // text.
    return s.clipboardHasText && s.clipboardHasText();
}

// clang-format off
constexpr CommandInfo Table[] = {
    {CmdRecords, nullptr, nullptr, {Qt::CTRL | Qt::Key_R, None}, u"Ctrl + R", 12, u"个人记录", nullptr},
    {CmdAbout, nullptr, nullptr, {Qt::CTRL | Qt::Key_A, None}, u"Ctrl + A", 13, u"关于", nullptr},
    {CmdExit, nullptr, nullptr, {Qt::CTRL | Qt::Key_X, None}, u"Ctrl + X", 15, u"退出", nullptr},
    {CmdSettings, nullptr, nullptr, {Qt::CTRL | Qt::Key_S, None}, u"Ctrl + S", 9, u"设置", nullptr},
    {CmdCourse, nullptr, nullptr, {QKeyCombination(Qt::Key_F2), None}, u"F2", 0, u"课程", nullptr},
    {CmdViewMode, u"视图模式(&X)...", nullptr, {Qt::CTRL | Qt::Key_E, None}, u"Ctrl + E", 8, u"视图模式", nullptr},
    {CmdChama, nullptr, nullptr, {Qt::CTRL | Qt::Key_C, None}, u"Ctrl + C", 10, u"编码查询", nullptr},
    {CmdZigen, nullptr, nullptr, {Qt::CTRL | Qt::Key_W, None}, u"Ctrl + W", 11, u"字根表", nullptr},
    {CmdSwitchUser, nullptr, nullptr, {Qt::CTRL | Qt::Key_L, None}, u"Ctrl + L", 14, u"切换用户", nullptr},
    {CmdStatistics, u"学习统计(&T)...", nullptr, {Qt::CTRL | Qt::Key_T, None}, u"Ctrl + T", 16, u"学习统计", idle},
    {CmdPause, nullptr, nullptr, {QKeyCombination(Qt::Key_Escape), None}, u"Esc", 1, u"暂停", running},
    {CmdStop, nullptr, nullptr, {QKeyCombination(Qt::Key_F4), None}, u"F4", 2, u"结束", stoppable},
    {CmdFirstPage, nullptr, nullptr, {QKeyCombination(Qt::Key_Home), None}, u"Home", 4, u"首页", backward},
    {CmdPreviousPage, nullptr, nullptr, {QKeyCombination(Qt::Key_PageUp), QKeyCombination(Qt::Key_Left)},
     u"PageUp 或 ← 或 鼠标滚轮", 6, u"上一页", backward},
    {CmdNextPage, nullptr, nullptr, {QKeyCombination(Qt::Key_PageDown), QKeyCombination(Qt::Key_Right)},
     u"PageDown 或 → 或 鼠标滚轮", 7, u"下一页", forward},
    {CmdLastPage, nullptr, nullptr, {QKeyCombination(Qt::Key_End), None}, u"End", 5, u"末页", forward},
    {CmdGoToPage, nullptr, nullptr, {Qt::CTRL | Qt::Key_G, None}, u"Ctrl + G", 3, u"定位页", paging},
    {CmdEditNotepad, u"记事本(&N)", nullptr, {None, None}, nullptr, -1, nullptr, lessonNamed},
    {CmdEditWordPad, u"写字板(&P)", nullptr, {None, None}, nullptr, -1, nullptr, lessonNamed},
    {CmdEditWord, u"Word(&W)", nullptr, {None, None}, nullptr, -1, nullptr, lessonNamed},
    {CmdPageCharCount, u"本页字符个数: %1", nullptr, {None, None}, nullptr, -1, nullptr, hasLesson},
    {CmdShowInFileManager, u"在资源管理器中定位文件(&E)", nullptr, {None, None}, nullptr, -1, nullptr, lessonNamed},
    {CmdRandomPage, u"产生随机页(&R)", nullptr, {None, None}, nullptr, -1, nullptr, paging},
    {CmdPaste, u"粘贴文本(&V)...", nullptr, {Qt::CTRL | Qt::Key_V, None}, u"Ctrl + V", -1, nullptr, clipboardText},
    {CmdEncoding, u"文件编码类型: %1", nullptr, {None, None}, nullptr, -1, nullptr, hasLesson},
    {CmdCaretToPageStart, u"定位光标到页开始处(&S)", nullptr, {None, None}, nullptr, -1, nullptr, caretAway},
    {CmdToggleKeyboard, u"显示虚拟键盘(&K)", u"关闭虚拟键盘(&K)", {None, None}, nullptr, -1, nullptr,
     keyboardAvailable},
};
// clang-format on

} // namespace

// Leaves the file, keyboard, encoding and clipboard fields at their defaults, under which the
// commands that depend on a named file, a keyboard or the clipboard are disabled.
CommandState CommandState::Of(const TypingRun& run)
{
    CommandState s;
    s.hasLesson = run.HasLesson();
    s.running = run.IsRunning();
    s.paused = run.IsPaused();
    s.currentPage = run.CurrentPage();
    s.pageCount = run.PageCount();
    s.caretPastPageStart = run.HasLesson() && run.PageStart() < run.Caret();
    // The page's end is exclusive: a page from 120 to 200 holds 80 characters.
    s.pageCharCount = run.HasLesson() ? run.PageEnd() - run.PageStart() : 0;
    return s;
}

QString CommandInfo::MenuText(const CommandState& state) const
{
    // Only a row with a second text can switch to it, so the keyboard showing changes no other
    // item. A row with no menu text gives an empty string here, to which only the shortcut is
    // added.
    QString text = QString::fromUtf16(menuTextOn && state.keyboardShown ? menuTextOn : menuText);
    if (id == CmdPageCharCount) text = text.arg(state.pageCharCount);
    if (id == CmdEncoding) text = text.arg(state.encodingName);
    // Added after the figures are filled in, so that arg never looks at the shortcut. Qt menus
    // show what follows the tab as the shortcut.
    if (keyText) text += u'\t' + QString::fromUtf16(keyText);
    return text;
}

std::span<const CommandInfo> Commands()
{
    return Table;
}

const CommandInfo* FindCommand(int id)
{
    const auto at = std::find_if(std::begin(Table), std::end(Table),
                                 [id](const CommandInfo& c) { return c.id == id; });
    // The pointer leads into the constant table, so it stays valid and is not the caller's to
    // free.
    return at == std::end(Table) ? nullptr : at;
}

bool IsCommandEnabled(int id, const CommandState& state)
{
    const CommandInfo* command = FindCommand(id);
    return !command || command->IsEnabled(state);
}
