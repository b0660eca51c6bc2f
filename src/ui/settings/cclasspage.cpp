/*
 * A settings page for the connection to a class server. SetValues fills the fields from the
 * settings and Values reads them back; the page itself stores nothing, so the caller has to fetch
 * the values and keep them.
 */
#include "cclasspage.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

CClassPage::CClassPage(QWidget* parent) : QWidget(parent)
{
    host = new QLineEdit(this);
    port = new QSpinBox(this);
    // Must come before setValue: a new spin box only goes up to 99 and would cut 5432 down to
    // that.
    port->setRange(1, 65535);
    port->setValue(5432);
    database = new QLineEdit(this);
    user = new QLineEdit(this);
    user->setPlaceholderText(u"登录名"_s);
    className = new QLineEdit(this);

    auto* form = new QFormLayout;
    // The form makes each label the buddy of its field, so Alt with the marked letter jumps there.
    form->addRow(u"服务器(&S)："_s, host);
    form->addRow(u"端口(&P)："_s, port);
    form->addRow(u"数据库(&D)："_s, database);
    form->addRow(u"用户名(&U)："_s, user);
    form->addRow(u"班级(&C)："_s, className);

    auto* note = new QLabel(
        u"填上数据库和班级，每次练习结束后记录就会送到班级服务器，老师能看到；"
        u"服务器连不上时记录先留在本机，能连上时自动送去。\n"
        u"密码不保存在这里：请老师或管理员把它写进 ~/.pgpass（或 PGPASSFILE 指定的文件）。"_s,
        this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addStretch();
}

void CClassPage::SetValues(const ViewSettings::Classroom& values)
{
    host->setText(values.host);
    // The spin box keeps the port in its range: 0 becomes 1 and 70000 becomes 65535, and Values
    // then returns that number.
    port->setValue(values.port);
    database->setText(values.database);
    user->setText(values.user);
    className->setText(values.className);
}

ViewSettings::Classroom CClassPage::Values() const
{
    ViewSettings::Classroom values;
    // Spaces around a pasted name are dropped, and a field of spaces alone counts as empty.
    values.host = host->text().trimmed();
    values.port = port->value();
    values.database = database->text().trimmed();
    values.user = user->text().trimmed();
    values.className = className->text().trimmed();
    return values;
}
