#pragma once

#include "common/checkedfile.h"

#include <QList>
#include <QString>

class QWidget;

// Telling the learner that a file could not be written, through MessageBox.
namespace WriteNotice {

// The error's message (WriteError::Message).
QString Text(const WriteError& error);

// A save the learner asked for: shown every time.
void Show(QWidget* parent, const WriteError& error);

// A save the program makes on its own (settings, course list, records):
// told once. The same file failing again for the same reason, or a file in
// a folder already reported, is not told again. Inside a Gather the
// failures wait and are told together when the last Gather ends.
void Report(QWidget* parent, const WriteError& error);

// At sign-in: the folders (or files) where the learner's settings cannot be
// kept, in one message. Later failures there are not told again.
void ReportPlaces(QWidget* parent, const QList<WriteError>& places);

// Takes note of a place the learner has been told about in another way
// (the folder that could not be made at sign-in).
void Remember(const QString& place);

// Forgets everything told (tests start afresh).
void Forget();

// Collects the reports made while it lives into one message, so that
// closing the window tells at most once however many files failed.
class Gather final
{
public:
    explicit Gather(QWidget* parent);
    ~Gather();
    Gather(const Gather&) = delete;
    Gather& operator=(const Gather&) = delete;

private:
    QWidget* parent;
};

} // namespace WriteNotice
