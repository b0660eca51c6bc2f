#pragma once

#include "settings/colorschemes.h"

#include <QDialog>

class QLineEdit;

// Asks for the name under which the page's colours are saved as a scheme.
// OK only with a name the scheme list can take: a new one (OverwriteIndex
// -1) or a user scheme the learner agreed to overwrite.
class CCsDlg final : public QDialog
{
    Q_OBJECT

public:
    CCsDlg(const QString& proposedName, const QList<ColorScheme>& schemes,
           QWidget* parent = nullptr);

    QString Name() const { return name; }
    int OverwriteIndex() const { return overwriteIndex; }

    void accept() override;

private:
    void refuse(const QString& text);

    const QList<ColorScheme>& schemes;
    QLineEdit* edit;
    QString name;
    int overwriteIndex = -1;
};
