#include "cmyapp.h"

#include "common/bringtofront.h"
#include "common/fonts.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/qttranslations.h"
#include "common/windowposition.h"
#include "common/writenotice.h"
#include "ctypeframe.h"
#include "dict/ccodedict.h"
#include "settings/clogindlg.h"
#include "settings/keywellicon.h"
#include "settings/profilestore.h"
#include "settings/session.h"
#include "settings/users.h"

#include <QApplication>
#include <QProcess>
#include <QWindow>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

CMyApp* theApp = nullptr;

// Test hook, with the message boxes' one (see MessageBox): say on stderr
// that a second start asked this copy to come forward.
void noteActivation()
{
    if (qEnvironmentVariableIsSet("KEYWELL_MESSAGES_TO_STDERR")) {
        std::fputs("activate\n", stderr);
        std::fflush(stderr);
    }
}

} // namespace

CMyApp::CMyApp() : instance(QString::fromUtf16(SingleInstanceName))
{
    theApp = this;
    connect(&instance, &SingleInstance::ActivateRequested, this, &CMyApp::activate);
}

CMyApp::~CMyApp()
{
    theApp = nullptr;
}

CMyApp* CMyApp::Instance()
{
    return theApp;
}

bool CMyApp::InitInstance()
{
    // Windows come and go during start-up; the program ends with its main window.
    QApplication::setQuitOnLastWindowClosed(false);

    // The launcher's token lets the running copy come forward on Wayland.
    if (instance.ActivateRunningCopy(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"))) return false;

    RegisterFontSubstitutions();
    InstallQtTranslations();
    QApplication::setWindowIcon(KeywellIcon());
    // The sign-in dialog needs no dictionary: here only the Wubi files'
    // headers are checked, and each dictionary loads when it is first used.
    if (!wubiDictionariesPresent(false)) {
        MessageBox::Plain(nullptr, u"加载编码文件失败，程序将退出。"_s);
        failed = true;
        return false;
    }
    {
        CLoginDlg login;
        shownWindow = &login;
        instance.Listen();
        const int result = login.exec();
        // Until the main window shows there is nothing to bring forward.
        instance.StopListening();
        if (result != QDialog::Accepted) return false;
        // Checked whole before the main window: a damaged file would leave
        // the hints empty without a word.
        if (!wubiDictionariesPresent(true)) {
            MessageBox::Plain(nullptr, u"加载编码文件失败，程序将退出。"_s);
            failed = true;
            return false;
        }
        userName = login.UserName();
        learnerLock = login.TakeLock();
        SignIn(userName, login.LastUserNameError());
    }

    frame = std::make_unique<CTypeFrame>();
    const QPoint def = CTypeFrame::DefaultPosition();
    const QPoint at(Profile().GetProfileInt(u"MainWnd", u"left", def.x()),
                    Profile().GetProfileInt(u"MainWnd", u"top", def.y()));
    ShowKeywellIcon(frame.get());
    frame->move(OnAvailableScreens(at, frame->size()));
    connect(frame.get(), &CTypeFrame::SwitchUserRequested, this, &CMyApp::SwitchUser);
    connect(frame.get(), &CTypeFrame::ExitRequested, this, &CMyApp::Exit);
    connect(frame.get(), &CTypeFrame::Closed, this, [this] {
        // The window is gone: a start from now on is a new copy, not this one.
        instance.StopListening();
        QCoreApplication::quit();
    });
    shownWindow = frame.get();
    instance.Listen();
    frame->show();
    frame->activateWindow();
    return true;
}

bool CMyApp::wubiDictionariesPresent(bool whole)
{
    // Without the pinyin file pinyin hints stay empty.
    for (CodeType which : {CodeType::Wubi86, CodeType::Wubi98}) {
        const QString path = NativePath(Session::DictionaryFile(which));
        if (!(whole ? CCodeDict::IsLoadable(path) : CCodeDict::HasDictionaryHeader(path)))
            return false;
    }
    return true;
}

void CMyApp::SignIn(const QString& name, const std::optional<WriteError>& lastUserNameError)
{
    Session::SetUserName(name);
    // Where nothing can be written the learner hears it now, once, rather
    // than losing the settings silently when the window closes.
    QList<WriteError> unwritable;
    if (lastUserNameError) unwritable << *lastUserNameError;
    WriteError folderError;
    if (!Users::CreateFolders(name, &folderError)) {
        MessageBox::Plain(nullptr, u"创建文件夹失败。"_s);
        WriteNotice::Remember(folderError.path);
    } else {
        unwritable << Users::UnwritableFolders(name);
    }
    WriteNotice::ReportPlaces(nullptr, unwritable);

    Profile().SetFailureHandler(
        [](const WriteError& error) { WriteNotice::Report(QApplication::activeWindow(), error); });
    // A file that cannot be read is kept as it is; every save then fails and says so.
    if (!Profile().SetFile(Users::SettingsPath(name)))
        WriteNotice::Report(nullptr, Profile().LastError());
}

void CMyApp::activate(const QString& activationToken)
{
    noteActivation();
    QWidget* w = shownWindow;
    if (!w || !w->isVisible()) return;
    BringToFront(w, activationToken);
}

void CMyApp::SwitchUser()
{
    restart = true;
    Exit();
}

void CMyApp::Exit()
{
    if (frame) QMetaObject::invokeMethod(frame.get(), &QWidget::close, Qt::QueuedConnection);
}

int CMyApp::ExitInstance(int code)
{
    if (frame) frame->close(); // saves, if that has not happened yet
    frame.reset();
    learnerLock.Release();
    instance.Release();
    if (restart) QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    return failed ? 1 : code;
}
