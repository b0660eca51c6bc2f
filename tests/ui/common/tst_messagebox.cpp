/*
 * Tests the MessageBox calls in three ways: with real boxes answered by a key press, with an
 * installed replacement, and with the environment switch that sends messages to standard error.
 * The last needs a separate process, so main() lets the program start itself again with --child
 * and play the caller. Real boxes block until they are closed, so the answer has to be arranged
 * before each call.
 */
#include "common/messagebox.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Answers the next modal message box by a key press, after noting what it showed.
struct Seen
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Stays NoButton when the box has no default button.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Call this before opening the box: the zero timer fires inside the box's own event loop, while
// the caller is blocked. It queues itself again until a message box is the active modal window.
// The Seen object is held by reference and must outlive the wait.
void answerNextBox(Seen& seen, Qt::Key key)
{
    QTimer::singleShot(0, qApp, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextBox(seen, key); // not up yet
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // defaultButton() gives a push button or null, so it is translated into the enum value
        // that the test rows use.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton())
                                                  : QMessageBox::NoButton;
        // Comes last, because the key closes the box and its properties must be read before that.
        QTest::keyClick(box, key);
    });
}

class Recorder final : public MessageBox
{
public:
    QStringList texts;
    // Given to each call whatever its buttons or default are; a test may change it between calls.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton) override
    {
        texts << text;
        return answer;
    }
    // Returns the requested directory as the chosen file, which lets a test see that the request
    // arrived.
    QStringList OpenFiles(QWidget*, const FileRequest& r, bool) override { return {r.directory}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
};

} // namespace

class TstMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void realBoxes_data();
    void realBoxes();
    void installedImplementationAnswers();
    void stderrHook();
};

void TstMessageBox::realBoxes_data()
{
    QTest::addColumn<int>("kind"); // 0 information, 1 plain, 2 question, 3 question default Yes
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    // Stays false for the information and plain boxes, whose calls yield no answer in realBoxes().
    QTest::addColumn<bool>("yes");

    const int ok = QMessageBox::Ok, yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("information") << 0 << int(Qt::Key_Return) << int(QMessageBox::Information) << ok
                                 << ok << false;
    QTest::newRow("plain") << 1 << int(Qt::Key_Escape) << int(QMessageBox::NoIcon) << ok << ok
                           << false;
    QTest::newRow("question, Return takes No")
        << 2 << int(Qt::Key_Return) << int(QMessageBox::Question) << yesNo << int(QMessageBox::No)
        << false;
    // The default is Yes here, so a No can only come from Escape and not from the default button.
    QTest::newRow("question, Escape is No")
        << 3 << int(Qt::Key_Escape) << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes)
        << false;
    // The reverse case: the letter picks Yes although No is the default.
    QTest::newRow("question, Y is Yes") << 2 << int(Qt::Key_Y) << int(QMessageBox::Question)
                                        << yesNo << int(QMessageBox::No) << true;
    QTest::newRow("question default Yes, Return")
        << 3 << int(Qt::Key_Return) << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes)
        << true;
}

void TstMessageBox::realBoxes()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(bool, yes);

    Seen seen;
    answerNextBox(seen, Qt::Key(key));
    const QString text = u"确定要删除这个用户吗？"_s;
    bool answer = false;
    switch (kind) {
    case 0:
        MessageBox::Information(nullptr, text);
        break;
    case 1:
        MessageBox::Plain(nullptr, text);
        break;
    default:
        // The third argument makes Yes the default button; kind 2 leaves it at No.
        answer = MessageBox::Question(nullptr, text, kind == 3);
    }
    QCOMPARE(seen.title, u"青禾键苑"_s);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(int(seen.buttons), buttons);
    QCOMPARE(int(seen.defaultButton), defaultButton);
    QCOMPARE(answer, yes);
}

void TstMessageBox::installedImplementationAnswers()
{
    Recorder recorder;
    MessageBox::SetCurrent(&recorder);
    QVERIFY(MessageBox::Question(nullptr, u"q"_s));
    recorder.answer = QMessageBox::No;
    QVERIFY(!MessageBox::Question(nullptr, u"r"_s));
    MessageBox::Information(nullptr, u"i"_s);
    // The recorder's OpenFiles() supplies the list, and its single entry comes back as the file.
    QCOMPARE(MessageBox::OpenFile(nullptr, {u"c"_s, u"/x"_s, {}}), u"/x"_s);
    QCOMPARE(recorder.texts, (QStringList{u"q"_s, u"r"_s, u"i"_s}));
    // The recorder is a local object, so it is withdrawn before it goes out of scope.
    MessageBox::SetCurrent(nullptr);
    QVERIFY(&MessageBox::Current() != &recorder);
}

void TstMessageBox::stderrHook()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child only, so the boxes in this process stay real.
    env.insert(u"KEYWELL_MESSAGES_TO_STDERR"_s, u"1"_s);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_s});
    // A child waiting at an open box would fail here after 20 seconds.
    QVERIFY(child.waitForFinished(20000));
    // The question answers its default (No), so the child exits with 0.
    QCOMPARE(child.exitCode(), 0);
    QByteArray printed;
    // Other lines on standard error are skipped. split() removes the line ends, so they are put
    // back.
    for (const QByteArray& line : child.readAllStandardError().split('\n'))
        if (line.startsWith("message: ") || line.startsWith("file dialog: "))
            printed += line + '\n';
    // A line break inside a message is printed as a backslash and n, keeping one line per message,
    // while the backslash in the text itself is not doubled.
    QCOMPARE(printed, QByteArray("message: 用户名不能包含以下字符之一\\n\\/:*?\"<>|\n"
                                 "message: 确定要删除这个用户吗？\n"
                                 "file dialog: 打开\n"));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Handled before qExec(), which would take --child for an argument of its own.
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0) {
        MessageBox::Information(nullptr, u"用户名不能包含以下字符之一\n\\/:*?\"<>|"_s);
        const bool yes = MessageBox::Question(nullptr, u"确定要删除这个用户吗？"_s);
        const QString file = MessageBox::OpenFile(nullptr, {u"打开"_s, {}, {}});
        // Exit code 1 means that the question gave Yes or a file was chosen; the defaults lead to
        // 0.
        return yes || !file.isEmpty() ? 1 : 0;
    }
    TstMessageBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagebox.moc"
