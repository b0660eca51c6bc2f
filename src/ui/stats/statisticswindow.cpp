#include "statisticswindow.h"

#include "common/messagebox.h"
#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace {

QString& moduleFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString StatisticsModuleFolder()
{
    if (!moduleFolder().isEmpty()) return moduleFolder();
    // Installed, the programs are in bin/ and the module in the private
    // library folder; in the build and in a portable folder it lies beside them.
    if (CurrentDataLayout() == DataLayout::Installed)
        return QDir::cleanPath(ProgramFolder() + u"../"_s +
                               QLatin1StringView(KEYWELL_INSTALL_MODULES));
    return QCoreApplication::applicationDirPath();
}

void SetStatisticsModuleFolder(const QString& folder)
{
    moduleFolder() = folder;
}

bool ShowStatisticsWindow(StatsStore& store, const CCodeDict* dict, const Clock& clock,
                          QWidget* parent, std::function<bool(const QString&)> practise)
{
    // Loaded once and kept: its window classes must outlive every window.
    static QLibrary module;
    const QString file =
        QDir(StatisticsModuleFolder()).filePath(QString::fromLatin1(StatisticsModuleName));
    if (module.fileName().isEmpty() || !module.isLoaded()) module.setFileName(file);
    const auto entry =
        reinterpret_cast<StatisticsWindowEntry>(module.resolve(StatisticsWindowSymbol));
    StatisticsWindowRequest request;
    request.store = &store;
    request.dict = dict;
    request.clock = &clock;
    request.boxes = &MessageBox::Current();
    request.parent = parent;
    request.practise = std::move(practise);
    if (entry && entry(&request) >= 0) return true;
    MessageBox::Warning(parent, u"无法打开学习统计窗口。\n%1"_s.arg(
                                    entry ? u"“%1”不是这个版本的程序的文件。"_s.arg(
                                                QDir::toNativeSeparators(module.fileName()))
                                          : module.errorString()));
    return false;
}
