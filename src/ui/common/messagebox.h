#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// Every modal message box and file dialog of the programs goes through the
// current MessageBox, so a test can install its own and answer them. The
// boxes always carry the application title "青禾键苑".
//
// Test hook: when the environment variable KEYWELL_MESSAGES_TO_STDERR is set
// (to anything), the built-in implementation shows nothing: it prints
// "message: <text>" or "file dialog: <caption>" as one line to stderr and
// answers with the default button (OK when there is none) or a cancelled
// dialog. Processes under test then never wait on a dialog.
class MessageBox
{
public:
    struct FileRequest
    {
        QString caption;
        QString directory;
        QString filter;
    };

    virtual ~MessageBox() = default;

    virtual QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton) = 0;
    // Empty when cancelled.
    virtual QStringList OpenFiles(QWidget* parent, const FileRequest& request, bool many) = 0;
    virtual QString SaveFile(QWidget* parent, const FileRequest& request) = 0;

    // The implementation in use; nullptr puts the built-in one back.
    static MessageBox& Current();
    static void SetCurrent(MessageBox* boxes);

    static QString Title();

    // Validation messages: information icon, OK.
    static void Information(QWidget* parent, const QString& text);
    // A plain OK box without an icon.
    static void Plain(QWidget* parent, const QString& text);
    static void Warning(QWidget* parent, const QString& text);
    // A question with Yes and No; true for Yes.
    static bool Question(QWidget* parent, const QString& text, bool defaultYes = false);

    static QString OpenFile(QWidget* parent, const FileRequest& request);
};
