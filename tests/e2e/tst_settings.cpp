#include "common/inifile.h"
#include "keywellprocess.h"
#include "support/xvfbsession.h"

using namespace Qt::StringLiterals;

// A learner opens 设置 with Ctrl+S in the real program, switches to Wubi 98
// with the keyboard alone and finds the choice applied at once and kept.
class TstSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wubi98ByKeyboard();
    void schemeByKeyboard();

private:
    // Signs name in (typed, or offered as the last user) and returns the
    // main window's id once it shows the default lesson.
    QString signIn(const QString& name, bool typeName);
    QString xdo(const QStringList& args) { return session->Xdotool(args); }
    // Focuses window and waits until the server says it has the keyboard.
    bool focus(const QString& window);
    // The top of the information panel, where the codes and the dictionary
    // name are shown, once two grabs in a row agree.
    QImage steadyPanel(const QRect& window, const QImage& differentFrom = {});

    std::unique_ptr<XvfbSession> session;
};

void TstSettings::initTestCase()
{
    session = std::make_unique<XvfbSession>();
    QVERIFY2(session->Start(QSize(1280, 1024)), "needs Xvfb and xdotool (scripts/packages.txt)");
}

QString TstSettings::signIn(const QString& name, bool typeName)
{
    const QStringList login = session->WaitForWindows(u"青禾键苑 - 用户登录"_s, 60000);
    if (login.isEmpty()) return {};
    if (!focus(login.first())) return {};
    if (typeName) xdo({u"type"_s, u"--delay"_s, u"20"_s, name});
    xdo({u"key"_s, u"Return"_s});
    const QStringList main =
        session->WaitForWindows(u"青禾键苑 - [ %1 ] - 如何使用.txt"_s.arg(name), 60000);
    return main.isEmpty() ? QString() : main.first();
}

bool TstSettings::focus(const QString& window)
{
    return QTest::qWaitFor(
        [&] {
            xdo({u"windowfocus"_s, u"--sync"_s, window});
            return xdo({u"getwindowfocus"_s}) == window;
        },
        10000);
}

// A program folder that also holds the guide the first start opens.
static bool withGuide(KeywellFolder& folder)
{
    const QString lesson = u"Data/中文测试/如何使用.txt"_s;
    return folder.IsValid() && QDir(folder.Path()).mkpath(u"Data/中文测试"_s) &&
           QFile::copy(QString::fromUtf8(KEYWELL_APP_DIR) + lesson, folder.Path(lesson));
}

QImage TstSettings::steadyPanel(const QRect& window, const QImage& differentFrom)
{
    // Layout 0: the panel is the left column under the control panel.
    const QRect panel(window.x() + 3, window.y() + 296, 200, window.height() - 299);
    // A window not drawn yet grabs as steady black; only a drawn panel counts.
    // Held half a second: the closed sheet stays on the screen until the
    // main window draws over it.
    return session->WaitForSteadyGrab(
        panel,
        [&](const QImage& image) {
            return image != differentFrom && XvfbSession::Colours(image, 3) >= 3;
        },
        20000, 500);
}

void TstSettings::wubi98ByKeyboard()
{
    KeywellFolder folder;
    QVERIFY(withGuide(folder));

    auto keywell = std::make_unique<KeywellProcess>(folder, session->Environment());
    QString main = signIn(u"cy"_s, true);
    QVERIFY(!main.isEmpty());
    const QRect window = session->Geometry(main);
    const QImage wubi86 = steadyPanel(window);
    QVERIFY(!wubi86.isNull());

    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+s"_s});
    const QStringList sheet = session->WaitForWindows(u"设置"_s);
    QVERIFY(!sheet.isEmpty());
    QVERIFY(focus(sheet.first()));
    // The sheet opens on 界面; the next page holds the Wubi version.
    xdo({u"key"_s, u"ctrl+Tab"_s});
    xdo({u"key"_s, u"alt+w"_s});
    // No random page either, so the next start shows the same place.
    xdo({u"key"_s, u"alt+r"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(session->WaitForNoWindow(u"设置"_s));

    // The panel shows the code from the 98 dictionary and its name.
    const QImage wubi98 = steadyPanel(window, wubi86);
    QVERIFY(!wubi98.isNull());

    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell->Finish());
    QCOMPARE(keywell->Process().exitCode(), 0);
    const QString tcfg = folder.Path(u"Users/cy.tcfg"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"CodeType", {}), u"1"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"TestExercise", u"TestModeRandomPage", {}), u"0"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"ConfigSheet", u"CurPage", {}), u"1"_s);

    // The next start looks codes up in the 98 dictionary from the first.
    // It gets a runtime folder of its own: the first copy's single-instance
    // names play no part here.
    QTemporaryDir secondRuntime;
    QVERIFY(secondRuntime.isValid());
    QProcessEnvironment secondEnvironment = session->Environment();
    secondEnvironment.insert(u"XDG_RUNTIME_DIR"_s, secondRuntime.path());
    keywell = std::make_unique<KeywellProcess>(folder, secondEnvironment);
    main = signIn(u"cy"_s, false);
    QVERIFY(!main.isEmpty());
    QCOMPARE(steadyPanel(session->Geometry(main)), wubi98);
    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell->Finish());
}

// The share of pure white pixels in the typing view's part of the window.
static double whiteShare(const QImage& image)
{
    qint64 white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    return image.isNull() ? 0 : double(white) / (qint64(image.width()) * image.height());
}

void TstSettings::schemeByKeyboard()
{
    KeywellFolder folder;
    QVERIFY(withGuide(folder));
    KeywellProcess keywell(folder, session->Environment());
    const QString main = signIn(u"dd"_s, true);
    QVERIFY(!main.isEmpty());
    const QRect window = session->Geometry(main);
    // Layout 0: the typing view is right of the 200-pixel panels.
    const QRect view = window.adjusted(220, 40, -20, -80);
    QVERIFY(whiteShare(session->Grab(view)) < 0.2); // the blue scheme

    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+s"_s});
    const QStringList sheet = session->WaitForWindows(u"设置"_s);
    QVERIFY(!sheet.isEmpty());
    QVERIFY(focus(sheet.first()));
    // The sheet opens on 界面: the scheme list, the next scheme, OK.
    xdo({u"key"_s, u"alt+z"_s});
    xdo({u"key"_s, u"Down"_s});
    xdo({u"key"_s, u"Return"_s});
    QVERIFY(session->WaitForNoWindow(u"设置"_s));
    QTRY_VERIFY_WITH_TIMEOUT(whiteShare(session->Grab(view)) > 0.6, 20000);

    QVERIFY(focus(main));
    xdo({u"key"_s, u"ctrl+x"_s});
    QVERIFY(keywell.Finish());
    const QString tcfg = folder.Path(u"Users/dd.tcfg"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"InterFace", u"ColorSolutionName", {}),
             u"方案2 - 白底黑字"_s);
    QCOMPARE(IniFile::ReadString(tcfg, u"InterFace", u"BackColor", {}), u"16777215"_s);
}

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
