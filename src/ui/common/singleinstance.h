#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class QLockFile;
class QSocketNotifier;

// Keeps one copy of a program running per user session. The lock file says a
// copy is running; a local socket says a copy has a window to bring
// forward, and it only listens while it has one. A start that finds a
// listening copy sends it "activate" and ends once that copy answers; one
// that finds nobody listening or gets no answer (the running copy has no
// window yet, or is ending) carries on, as a second copy.
//
// A start may carry the activation token its launcher gave it (Wayland's
// xdg-activation): the running copy needs it to be let to the front.
//
// Both live in the user's runtime folder, named after the program and the
// display, so each desktop session has its own copy.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // When another copy listens and answers, asks it to activate, handing it
    // token, and returns true: this copy should end. Otherwise takes the lock
    // if it is free and returns false.
    bool ActivateRunningCopy(const QString& token = {});
    bool HoldsLock() const;

    // Listen for "activate" while a window of this copy exists. The name is
    // then this copy's, also when a copy that crashed or no longer answers
    // had it.
    bool Listen();
    void StopListening();
    bool IsListening() const;

    // Stops listening and lets the lock go, so a new copy can start.
    void Release();

    QString ServerPath() const { return serverPath; }
    QString LockPath() const { return lockPath; }

Q_SIGNALS:
    // token: what the starting copy handed over, when it is one (printable
    // ASCII without blanks, at most MaxTokenLength); else empty.
    void ActivateRequested(const QString& token);

public:
    static constexpr qsizetype MaxTokenLength = 200;
    static bool IsToken(QByteArrayView token);

private:
    void accept();

    QString serverPath;
    QString lockPath;
    std::unique_ptr<QLockFile> lock;
    QSocketNotifier* server = nullptr;
    int listenFd = -1;
    std::pair<quint64, quint64> serverFile; // device and inode of the socket this copy made
};
