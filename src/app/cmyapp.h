#pragma once

#include "common/checkedfile.h"
#include "common/singleinstance.h"
#include "settings/learnerlock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class CTypeFrame;
class QWidget;

// Keywell's start-up and shut-down: one copy per session, the code
// dictionaries, sign-in, the user's folders and settings file, the main
// window; after "切换用户" the program starts itself again.
class CMyApp final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char16_t* SingleInstanceName = u"keywell-single-instance-364850133";

    CMyApp();
    ~CMyApp() override;

    static CMyApp* Instance();

    // True to run the event loop, false to end at once.
    bool InitInstance();
    // The process's exit code.
    int ExitInstance(int code);

    // After sign-in: the user's name, folders and settings file; tells the
    // learner once where their files cannot be written.
    static void SignIn(const QString& name, const std::optional<WriteError>& lastUserNameError);

    void SwitchUser();
    void Exit();

    CTypeFrame* MainFrame() const { return frame.get(); }
    QString UserName() const { return userName; }

private:
    // whole: every entry checked, else the headers only.
    static bool wubiDictionariesPresent(bool whole);
    void activate(const QString& activationToken);

    SingleInstance instance;
    LearnerLock learnerLock;       // held from sign-in until everything is saved
    QPointer<QWidget> shownWindow; // what a second start brings forward
    std::unique_ptr<CTypeFrame> frame;
    QString userName;
    bool restart = false;
    bool failed = false; // start-up ended on an error the user was shown
};
