#include "cmyapp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"keywell"_qs);
    CMyApp theApp;
    const int code = theApp.InitInstance() ? QApplication::exec() : 0;
    return theApp.ExitInstance(code);
}
