#include "cmyapp.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"keywell"_s);
    CMyApp theApp;
    const int code = theApp.InitInstance() ? QApplication::exec() : 0;
    return theApp.ExitInstance(code);
}
