/*
 * Routes the static helpers through Current(), which gives the installed implementation or else a
 * built-in one that shows Qt's dialogs. Information, Plain, Warning and Question differ only in
 * the icon and buttons they pass to Show, and OpenFile is OpenFiles limited to one name. With the
 * environment variable set, the built-in one writes to stderr and returns at once.
 */
#include "messagebox.h"

#include <QFileDialog>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

bool toStderr()
{
    return qEnvironmentVariableIsSet("KEYWELL_MESSAGES_TO_STDERR");
}

void print(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stderr);
    // Flushed so that a process reading the stream sees the line at once.
    std::fflush(stderr);
}

class RealMessageBox final : public MessageBox
{
public:
    QMessageBox::StandardButton Show(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) override
    {
        if (toStderr()) {
            // Line breaks become a backslash and an n, which keeps a message of several lines on
            // one line of output.
            print(u"message: "_s + QString(text).replace(u'\n', u"\\n"_s));
            return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
        }
        QMessageBox box(icon, Title(), text, buttons, parent);
        box.setDefaultButton(defaultButton);
        // Closing the box answers like its escape button would: No or OK.
        if (buttons.testFlag(QMessageBox::No)) box.setEscapeButton(QMessageBox::No);
        return QMessageBox::StandardButton(box.exec());
    }

    QStringList OpenFiles(QWidget* parent, const FileRequest& request, bool many) override
    {
        if (toStderr()) {
            print(u"file dialog: "_s + request.caption);
            return {};
        }
        if (many)
            return QFileDialog::getOpenFileNames(parent, request.caption, request.directory,
                                                 request.filter);
        const QString file = QFileDialog::getOpenFileName(parent, request.caption,
                                                          request.directory, request.filter);
        // A cancelled dialog gives an empty name; it becomes an empty list, not a list holding one
        // empty name, so callers need only test isEmpty().
        return file.isEmpty() ? QStringList() : QStringList{file};
    }

    QString SaveFile(QWidget* parent, const FileRequest& request) override
    {
        if (toStderr()) {
            print(u"file dialog: "_s + request.caption);
            return {};
        }
        return QFileDialog::getSaveFileName(parent, request.caption, request.directory,
                                            request.filter);
    }
};

// Returns the pointer by reference, so SetCurrent can assign through it. The object is not owned:
// whoever installs one must keep it alive until another, or nullptr, is set.
MessageBox*& current()
{
    static MessageBox* boxes = nullptr;
    return boxes;
}

} // namespace

MessageBox& MessageBox::Current()
{
    static RealMessageBox real;
    return current() ? *current() : real;
}

void MessageBox::SetCurrent(MessageBox* boxes)
{
    current() = boxes;
}

QString MessageBox::Title()
{
    return u"青禾键苑"_s;
}

void MessageBox::Information(QWidget* parent, const QString& text)
{
    Current().Show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::Plain(QWidget* parent, const QString& text)
{
    Current().Show(parent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBox::Warning(QWidget* parent, const QString& text)
{
    Current().Show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBox::Question(QWidget* parent, const QString& text, bool defaultYes)
{
    // Only Yes counts as true; closing the built-in box answers No, even when Yes is the default
    // button.
    return Current().Show(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                          defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

QString MessageBox::OpenFile(QWidget* parent, const FileRequest& request)
{
    const QStringList files = Current().OpenFiles(parent, request, false);
    return files.isEmpty() ? QString() : files.first();
}
