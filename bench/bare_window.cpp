// The baseline of the start-up benchmark: a bare Qt Widgets dialog, started
// the same way as keywell.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(u"Hello"_s));
    dialog.show();
    return app.exec();
}
