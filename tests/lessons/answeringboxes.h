#pragma once

#include "common/messagebox.h"

#include <QStringList>

// Answers every message box and file dialog of the lesson dialogs and keeps
// the texts shown.
class AnsweringBoxes final : public MessageBox
{
public:
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList filesToOpen;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton) override
    {
        texts.append(text);
        return answer;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return filesToOpen; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
};
