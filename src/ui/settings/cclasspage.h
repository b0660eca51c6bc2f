#pragma once

#include "settings/viewsettings.h"

#include <QWidget>

class QLineEdit;
class QSpinBox;

// "班级": the class server the learner's runs also go to. Left empty, the
// learner is in no class. There is no password field on purpose: it would
// end up in the settings file.
class CClassPage final : public QWidget
{
    Q_OBJECT

public:
    explicit CClassPage(QWidget* parent = nullptr);

    void SetValues(const ViewSettings::Classroom& values);
    ViewSettings::Classroom Values() const;

    QLineEdit* Host() const { return host; }
    QSpinBox* Port() const { return port; }
    QLineEdit* Database() const { return database; }
    QLineEdit* User() const { return user; }
    QLineEdit* ClassName() const { return className; }

private:
    QLineEdit* host;
    QSpinBox* port;
    QLineEdit* database;
    QLineEdit* user;
    QLineEdit* className;
};
