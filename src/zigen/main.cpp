#include "common/fonts.h"
#include "common/qttranslations.h"
#include "zigen/czigendlg.h"
#include "zigen/zigensettings.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(u"org.keywell.Zigen"_s);
    RegisterFontSubstitutions();
    InstallQtTranslations();
    // No single-instance rule: every start opens another window.
    CZigenDlg dlg(ChartTypeArgument(QCoreApplication::arguments()));
    dlg.show();
    dlg.exec();
    return 0;
}
