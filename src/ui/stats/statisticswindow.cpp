/*
 * Resolves the module's entry function at run time, hands it one filled request and turns its
 * result into a bool. A missing entry and a negative result end in the same warning, whose detail
 * depends on whether the module itself was loaded.
 */
#include "statisticswindow.h"

#include "common/messagebox.h"
#include "common/optionalmodule.h"

#include <QDir>

using namespace Qt::StringLiterals;

bool ShowStatisticsWindow(StatsStore& store, const CCodeDict* dict, const Clock& clock,
                          QWidget* parent, StatisticsPracticeFn practise)
{
    const QString file = ModulePath(QString::fromLatin1(StatisticsModuleName));
    const ModuleSymbol module = LoadModuleSymbol(file, StatisticsWindowSymbol);
    const auto entry = reinterpret_cast<StatisticsWindowEntry>(module.function);
    StatisticsWindowRequest request;
    request.store = &store;
    request.dict = dict;
    request.clock = &clock;
    request.boxes = &MessageBox::Current();
    request.parent = parent;
    request.practise = std::move(practise);
    // Zero counts as success too: exec() gives 0 when the window is simply closed, so only a
    // negative result means refusal.
    if (entry && entry(&request) >= 0) return true;
    MessageBox::Warning(parent, u"无法打开学习统计窗口。\n%1"_s.arg(
                                    module.loaded ? u"“%1”不是这个版本的程序的文件。"_s.arg(
                                                        QDir::toNativeSeparators(file))
                                                  : module.error));
    return false;
}
