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

// What the program hands the module.
struct StatisticsWindowRequest
{
    int size = sizeof(StatisticsWindowRequest); // a module of another build says no
    StatsStore* store = nullptr;
    const CCodeDict* dict = nullptr;
    const Clock* clock = nullptr;
    MessageBox* boxes = nullptr; // the program's message boxes
    QWidget* parent = nullptr;
    // "练习这些字": makes a lesson of the characters; true closes the window.
    std::function<bool(const QString&)> practise;
};

// The module's one entry: runs the window modally; -1 for a request it does
// not understand.
using StatisticsWindowEntry = int (*)(const StatisticsWindowRequest*);
inline constexpr char StatisticsWindowSymbol[] = "keywell_statistics_window";
inline constexpr char StatisticsModuleName[] = "keywell-statistics";

// Opens the window from the module; when the module cannot be loaded the
// learner is told so and false is returned.
bool ShowStatisticsWindow(StatsStore& store, const CCodeDict* dict, const Clock& clock,
                          QWidget* parent, std::function<bool(const QString&)> practise = {});

// The folder the module is loaded from: the program's own, unless a test
// sets another.
QString StatisticsModuleFolder();
void SetStatisticsModuleFolder(const QString& folder);
