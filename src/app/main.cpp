#include "cmyapp.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"keywell"_s);
    // The desktop entry's id: Wayland's app id, so a dock shows the icon and
    // groups the windows.
    QGuiApplication::setDesktopFileName(u"org.keywell.Keywell"_s);
    CMyApp theApp;
    const int code = theApp.InitInstance() ? QApplication::exec() : 0;
    return theApp.ExitInstance(code);
}
