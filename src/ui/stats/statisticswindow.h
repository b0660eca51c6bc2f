#pragma once

#include <QString>
#include <functional>

class CCodeDict;
class Clock;
class MessageBox;
class QWidget;
class StatsStore;

// "学习统计" lives in a module of its own, keywell-statistics, loaded the
// first time the window is opened: Qt Charts and the OpenGL libraries under
// it are then never loaded at start-up.

// What the window asks the program to make a lesson of.
enum class StatisticsPractice
{
    Chars,      // "练习这些字": the slowest and most missed characters
    ShortCodes, // "练习简码": the characters typed the long way
    WeakSpots,  // "弱项练习": the program's weak-spot lesson, no characters handed
};
using StatisticsPracticeFn = std::function<bool(StatisticsPractice, const QString&)>;

// What the program hands the module.
struct StatisticsWindowRequest
{
    int size = sizeof(StatisticsWindowRequest); // a module of another build says no
    StatsStore* store = nullptr;
    const CCodeDict* dict = nullptr;
    const Clock* clock = nullptr;
    MessageBox* boxes = nullptr; // the program's message boxes
    QWidget* parent = nullptr;
    // Makes a lesson of the characters; true closes the window.
    StatisticsPracticeFn practise;
};

// The module's one entry: runs the window modally; -1 for a request it does
// not understand.
using StatisticsWindowEntry = int (*)(const StatisticsWindowRequest*);
inline constexpr char StatisticsWindowSymbol[] = "keywell_statistics_window";
inline constexpr char StatisticsModuleName[] = "keywell-statistics.so";

// Opens the window from the module; when the module cannot be loaded the
// learner is told so and false is returned.
bool ShowStatisticsWindow(StatsStore& store, const CCodeDict* dict, const Clock& clock,
                          QWidget* parent, StatisticsPracticeFn practise = {});
