// The baseline of the key press benchmark: a bare QLineEdit, focused.
#include <QApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(u"bare_lineedit"_s);
    edit.resize(400, 40);
    edit.show();
    return app.exec();
}
