#pragma once

#include "common/messagebox.h"

#include <QStringList>

// Answers every message box (with answer) and open-file dialog (with
// filesToOpen), keeps the texts shown and the last icon; save dialogs are
// cancelled.
class AnsweringBoxes final : public MessageBox
{
public:
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList filesToOpen;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton) override
    {
        texts.append(text);
        lastIcon = icon;
        return answer;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return filesToOpen; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
};
