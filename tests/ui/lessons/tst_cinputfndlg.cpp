/*
 * Drives the lesson file-name dialog with simulated key presses and checks the name it hands back,
 * along with the SaveText helpers for proposed names, stems and file contents. A temporary
 * directory serves as the program folder, so initTestCase must succeed before the other tests can
 * write there. Message boxes go to one shared object that records their texts and gives the answer
 * a test has set. A test presses Return, then reads either the dialog's result and name or the
 * recorded text.
 */
#include "common/programfolder.h"
#include "lessons/cinputfndlg.h"
#include "lessons/savetext.h"
#include "support/answeringboxes.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString folder = u"Data\\中文测试\\"_s;

// Relies on the dialog putting its focus in the name field. The result is null when the focus is
// on something other than a line edit.
QLineEdit* nameEdit(CInputFnDlg& dlg)
{
    return qobject_cast<QLineEdit*>(dlg.focusWidget());
}

} // namespace

class TestCInputFnDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Registered by pointer for the whole run, so cleanupTestCase unregisters it before this
    // object is destroyed.
    AnsweringBoxes boxes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetProgramFolder(dir.path());
        // Opening a file for writing does not create its folder, so the tests that write old.txt
        // and bytes.txt need this one to exist.
        QVERIFY(QDir().mkpath(NativePath(folder)));
        MessageBox::SetCurrent(&boxes);
    }
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }
    void init()
    {
        // Runs before each data row too. A text left from an earlier row would break the exact
        // comparisons of boxes.texts.
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }

    // The proposed name comes with its stem selected, so typing replaces
    // the name and keeps the extension.
    void typingReplacesTheProposedStem()
    {
        const QString proposed =
            SaveText::ProposedName(QDateTime(QDate(2016, 5, 1), QTime(12, 30)));
        QCOMPARE(proposed, u"2016-05-01 12;30;00.txt"_s);
        CInputFnDlg dlg(proposed, folder, u"[ 中文测试 ]"_s);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit* edit = nameEdit(dlg);
        QVERIFY(edit);
        QCOMPARE(edit->selectedText(), u"2016-05-01 12;30;00"_s);
        QCOMPARE(dlg.findChild<QLineEdit*>(u"path"_s)->text(),
                 QDir::toNativeSeparators(NativePath(folder)));
        // The keys replace only the 19 selected characters, and the remaining ".txt" completes the
        // name.
        QTest::keyClicks(edit, u"my lesson"_s);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.FileName(), u"my lesson.txt"_s);
        QVERIFY(!dlg.Overwrite());
        QVERIFY(boxes.texts.isEmpty());
    }

    void stemSelection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stem");
        QTest::newRow("lower") << u"a.txt"_s << 1;
        QTest::newRow("upper") << u"ab.TXT"_s << 2;
        // An extension counts only at the end, so all 9 characters of "a.txt.doc" are stem.
        QTest::newRow("not at the end") << u"a.txt.doc"_s << 9;
        QTest::newRow("no extension") << u"abc"_s << 3;
        QTest::newRow("only the extension") << u".txt"_s << 0;
    }
    void stemSelection()
    {
        QFETCH(QString, name);
        QFETCH(int, stem);
        QCOMPARE(SaveText::StemLength(name), stem);
    }

    // What the user types, and the name taken or the message shown with the
    // dialog left open.
    void names_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("extension added") << u"lesson"_s << u"lesson.txt"_s << QString();
        QTest::newRow("upper-case extension kept")
            << u"lesson.TXT"_s << u"lesson.TXT"_s << QString();
        QTest::newRow("other extension") << u"abc.doc"_s << u"abc.doc.txt"_s << QString();
        QTest::newRow("blanks trimmed") << u"  x  "_s << u"x.txt"_s << QString();
        // Trimming comes before the check for an empty name, so three blanks are refused like no
        // input.
        QTest::newRow("empty") << u"   "_s << QString() << u"请输入文件名。"_s;
        QTest::newRow("colon") << u"a:b"_s << QString()
                               << u"文件名不能包含以下字符之一\n\\/:*?\"<>|"_s;
        QTest::newRow("slash") << u"a/b"_s << QString()
                               << u"文件名不能包含以下字符之一\n\\/:*?\"<>|"_s;
        QTest::newRow("too long") << QString(260, u'x') << QString() << u"文件名过长。"_s;
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, message);
        CInputFnDlg dlg(u"proposed.txt"_s, folder, u"[ 中文测试 ]"_s);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit* edit = nameEdit(dlg);
        // Without this only the proposed stem would be replaced, and the leftover ".txt" would
        // hide whether the dialog adds the extension itself.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        // An empty message column marks a row whose name must be accepted.
        if (message.isEmpty()) {
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.FileName(), name);
            // The completed name is also written back to the field: "lesson" becomes "lesson.txt"
            // there.
            QCOMPARE(edit->text(), name);
            QVERIFY(boxes.texts.isEmpty());
        } else {
            QCOMPARE(boxes.texts, QStringList{message});
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.focusWidget(), edit);
        }
    }

    void existingFileAsksBeforeReplacing()
    {
        QFile existing(NativePath(folder + u"old.txt"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        CInputFnDlg dlg(u"old.txt"_s, folder, u"[ 中文测试 ]"_s);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Refusing must leave the dialog open, because the same dialog is answered with Yes
        // further down.
        boxes.answer = QMessageBox::No;
        QTest::keyClick(nameEdit(dlg), Qt::Key_Return);
        QCOMPARE(boxes.texts, QStringList{u"[ old.txt ]\n文件已存在，要覆盖吗？"_s});
        QVERIFY(dlg.isVisible());
        boxes.answer = QMessageBox::Yes;
        QTest::keyClick(nameEdit(dlg), Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(dlg.Overwrite());
        QCOMPARE(dlg.FileName(), u"old.txt"_s);
    }

    // FF FE and the UTF-16LE code units, nothing more; an old file is replaced.
    void lessonFileBytes()
    {
        const QString path = NativePath(folder + u"bytes.txt"_s);
        QVERIFY(SaveText::WriteLesson(path, u"longer old text"_s));
        // The second text is shorter on purpose: 10 bytes over 32, so leftovers of the old file
        // would show up in the comparison.
        QVERIFY(SaveText::WriteLesson(path, u"a\r\n中"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The length is explicit because the data contains zero bytes, which would otherwise end
        // the array early. The literal is split after \xFE because a following "a" would be read
        // as another hex digit. The last character, U+4E2D, is stored low byte first as 2D 4E.
        QCOMPARE(file.readAll(), QByteArray("\xFF\xFE"
                                            "a\x00\r\x00\n\x00\x2D\x4E",
                                            10));
        QString error;
        // The folder "missing" was never created, so the write must return false and fill in the
        // error text.
        QVERIFY(!SaveText::WriteLesson(NativePath(u"missing\\x.txt"_s), u"a"_s, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestCInputFnDlg)
#include "tst_cinputfndlg.moc"
