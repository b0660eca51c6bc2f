#pragma once

#include "common/messagebox.h"

#include <QStringList>

// Answers every message box (with the first of answers, taken, else with
// answer), open-file dialog (with
// filesToOpen) and save dialog (with fileToSave, empty: cancelled), keeps
// the texts shown and the last icon.
class AnsweringBoxes final : public MessageBox
{
public:
    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    QList<QMessageBox::StandardButton> answers;
    QStringList filesToOpen;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButton lastDefault = QMessageBox::NoButton;
    QString fileToSave;
    QString openFilter; // of the last open-file dialog
    QString saveCaption;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton defaultButton) override
    {
        texts.append(text);
        lastIcon = icon;
        lastDefault = defaultButton;
        return answers.isEmpty() ? answer : answers.takeFirst();
    }
    QStringList OpenFiles(QWidget*, const FileRequest& request, bool) override
    {
        openFilter = request.filter;
        return filesToOpen;
    }
    QString SaveFile(QWidget*, const FileRequest& request) override
    {
        saveCaption = request.caption;
        return fileToSave;
    }
};
