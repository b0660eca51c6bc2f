#pragma once

#include <QDialog>

class QIcon;

// The companion programs' small about box: the program icon, one line of
// text (objectName "version") and an OK button.
class CAboutBox final : public QDialog
{
    Q_OBJECT

public:
    CAboutBox(const QString& caption, const QIcon& icon, const QString& text,
              QWidget* parent = nullptr);
};
