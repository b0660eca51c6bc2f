/*
 * Lays out a fixed-size dialog as one row of picture, text and button, and accepts it when the
 * button is clicked.
 */
#include "caboutbox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

CAboutBox::CAboutBox(const QString& caption, const QIcon& icon, const QString& text,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    auto* picture = new QLabel;
    picture->setPixmap(icon.pixmap(32, 32));
    auto* label = new QLabel(text);
    label->setObjectName(u"version"_s);
    auto* buttons = new QDialogButtonBox;
    // Being the default button, it also answers Enter.
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addWidget(label, 1, Qt::AlignTop);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    // The dialog takes its size from the layout's hint, so a longer text widens it and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
