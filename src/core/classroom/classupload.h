#pragma once

#include "classoutbox.h"
#include "classserver.h"

#include <QString>

// What went wrong with the class server, by what the learner can do about it.
enum class ClassProblem
{
    None,
    Unreachable, // no answer: the server or the network is down
    Password,    // the server refused the user name or password
    Refused,     // the server refused the runs (not a learner of the class)
    Local,       // the queue in the learner's folder cannot be used
};

struct ClassSendResult
{
    int sent = 0;    // runs the server took (or had already) and left the queue
    int waiting = 0; // runs still ready to send
    ClassProblem problem = ClassProblem::None;
    QString detail;
};

// The problem a failed connection or statement stands for.
ClassProblem ClassProblemOf(const QString& error);

// The message a learner reads about a problem (the detail below it).
QString ClassProblemText(ClassProblem problem, const ClassServer& server, const QString& detail);

// Sends the outbox's ready runs over one connection (opened when closed and
// closed again on failure) until none is left or one fails. Each run goes in
// one transaction, under its key: a run the server already has is kept once.
class ClassUpload final
{
public:
    ClassUpload(ClassOutbox& outbox, const ClassServer& server, const QString& connection);
    ~ClassUpload();
    ClassUpload(const ClassUpload&) = delete;
    ClassUpload& operator=(const ClassUpload&) = delete;

    ClassSendResult SendReady();

private:
    bool sendRun(const ClassRun& run, QString& detail);

    ClassOutbox& outbox;
    ClassServer server;
    QString connection;
    QSqlDatabase db;
};
