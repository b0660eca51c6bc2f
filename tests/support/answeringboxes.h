#pragma once

#include "common/messagebox.h"

#include <QStringList>

// Answers every message box (with answer), open-file dialog (with
// filesToOpen) and save dialog (with fileToSave, empty: cancelled), keeps
// the texts shown and the last icon.
class AnsweringBoxes final : public MessageBox
{
public:
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QStringList filesToOpen;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;
    QString fileToSave;
    QString saveCaption;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton) override
    {
        texts.append(text);
        lastIcon = icon;
        return answer;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return filesToOpen; }
    QString SaveFile(QWidget*, const FileRequest& request) override
    {
        saveCaption = request.caption;
        return fileToSave;
    }
};
