#include "chama/cchamadlg.h"
#include "common/fonts.h"
#include "common/qttranslations.h"
#include "common/singleinstance.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(u"org.keywell.Chama"_s);
    RegisterFontSubstitutions();
    InstallQtTranslations();

    // A second start brings the running copy forward and ends.
    SingleInstance instance(u"chama-single-instance-854976258"_s);
    if (instance.ActivateRunningCopy(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) return 0;

    CChamaDlg dlg;
    dlg.LoadDictionaries();
    QObject::connect(&instance, &SingleInstance::ActivateRequested, &dlg, &CChamaDlg::BringForward);
    dlg.show();
    instance.Listen();
    dlg.exec();
    return 0;
}
