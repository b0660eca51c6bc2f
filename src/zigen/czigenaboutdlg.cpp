#include "czigenaboutdlg.h"

#include "zigenicon.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

CZigenAboutDlg::CZigenAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"关于 Zigen"_s);
    auto* icon = new QLabel;
    icon->setPixmap(ZigenIcon().pixmap(32, 32));
    auto* text = new QLabel(u"Zigen 1.0 版"_s);
    text->setObjectName(u"version"_s);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(text, 1, Qt::AlignTop);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
