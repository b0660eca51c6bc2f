/*
 * Drives CChamaDlg with synthetic key and input-method events and checks that its seven line edits
 * follow one another: the characters, their three hexadecimal encodings and the three codes looked
 * up in dictionaries. init() gives each test a new, active dialog with its dictionaries loaded,
 * and cleanup() destroys it. Widgets are reached by object name, so renaming one in the dialog
 * breaks the lookups here. Message boxes go to one recorder that lives for the whole run and is
 * emptied before each test. Tests that move the program folder put it back before their first
 * check on the result.
 */
#include "chama/cchamadlg.h"
#include "common/fonts.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "support/contrast.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers every box with its default button and remembers the texts.
class RecordingBoxes final : public MessageBox
{
public:
    // Holds the texts of the current test only, because init() empties it before loading the
    // dictionaries.
    QStringList texts;

    // No window opens, so the calling code goes on at once instead of waiting in a modal loop. A
    // call without a default button gets Ok.
    QMessageBox::StandardButton Show(QWidget*, QMessageBox::Icon, const QString& text,
                                     QMessageBox::StandardButtons,
                                     QMessageBox::StandardButton defaultButton) override
    {
        texts << text;
        return defaultButton == QMessageBox::NoButton ? QMessageBox::Ok : defaultButton;
    }
    QStringList OpenFiles(QWidget*, const FileRequest&, bool) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
};

// The texts of all seven fields, in the order the dialog lists them.
struct Fields
{
    QString wubi86, wubi98, pinyin, ansi, unicode, utf8, characters;
};

} // namespace

class TestChamaDlg final : public QObject
{
    Q_OBJECT

    RecordingBoxes boxes;
    // Null between tests. Tests that build a second dialog of their own leave this one open beside
    // it.
    std::unique_ptr<CChamaDlg> dlg;

    // The name must be the object name of a line edit below the dialog; Q_ASSERT stops a wrong one
    // in debug builds only.
    QLineEdit* field(const char* name) const
    {
        auto* edit = dlg->findChild<QLineEdit*>(QString::fromLatin1(name));
        Q_ASSERT(edit);
        return edit;
    }

    // Takes copies, so a result does not follow later edits and has to be fetched again after each
    // one.
    Fields fields() const
    {
        // Values are matched to Fields by position, and all are QString, so a swapped pair would
        // still compile.
        return {field("wubi86")->text(),    field("wubi98")->text(),  field("pinyin")->text(),
                field("ansi")->text(),      field("unicode")->text(), field("utf8")->text(),
                field("characters")->text()};
    }

    // Typed key by key, the way a keyboard delivers hexadecimal digits.
    void typeKeys(QLineEdit* edit, const QString& keys)
    {
        // Checking after each key catches a field that rewrites itself halfway, for example
        // turning "d" into "D". The comparison with before + c needs the caret at the end, which
        // holds because callers start with an empty field. Keys must be Latin-1.
        for (QChar c : keys) {
            const QString before = edit->text();
            QTest::keyClick(edit, c.toLatin1());
            // The field being edited keeps exactly what was typed.
            QCOMPARE(edit->text(), before + c);
            QCOMPARE(edit->cursorPosition(), edit->text().size());
        }
    }

    // Text committed by an input method, the way Chinese is typed.
    static void commit(QLineEdit* edit, const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers directly, so the caller can read the fields as soon as this returns.
        // The text goes in at the caret, replacing any selection.
        QApplication::sendEvent(edit, &event);
    }

    static void clear(QLineEdit* edit)
    {
        edit->setFocus();
        // Selecting everything first makes the removal a single edit, from the full text straight
        // to the empty one.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any dialog is built, since codeFieldsAreReadOnly() checks the resolved font
        // families.
        RegisterFontSubstitutions();
        MessageBox::SetCurrent(&boxes);
        SetProgramFolder(QStringLiteral(KEYWELL_APP_DIR));
    }

    void init()
    {
        // Emptied before loading, so the emptiness check below speaks about this load alone.
        boxes.texts.clear();
        dlg = std::make_unique<CChamaDlg>();
        QVERIFY(dlg->LoadDictionaries());
        QVERIFY(boxes.texts.isEmpty());
        dlg->show();
        // Keyboard focus needs an active window; typingOneCharacter() relies on it without setting
        // the focus itself.
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
    }

    void cleanup() { dlg.reset(); }

    // Withdraws the pointer to the recorder while the recorder, a member of this object, still
    // exists.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // The blue codes stay readable under a dark desktop palette.
    void readableUnderADarkPalette()
    {
        // Declared before the dialog, so it is in place during construction and is destroyed after
        // it. The shared dlg would not do here, because init() built it earlier.
        const DarkPaletteScope dark;
        CChamaDlg shown;
        QVERIFY(shown.LoadDictionaries());
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        QLineEdit* characters = shown.findChild<QLineEdit*>(u"characters"_s);
        QVERIFY(characters);
        characters->setFocus();
        // A Chinese character has no key code of its own; the line edit inserts the text carried
        // by the event. It also fills the code fields, so there is text to examine.
        QTest::sendKeyEvent(QTest::Click, characters, Qt::Key_unknown, u"中"_s, Qt::NoModifier);
        const QString unreadable = UnreadableText(shown);
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable));
    }

    void typingOneCharacter()
    {
        QLineEdit* characters = field("characters");
        // The characters field has the focus as soon as the dialog opens.
        QVERIFY(characters->hasFocus());
        QTest::sendKeyEvent(QTest::Click, characters, Qt::Key_unknown, u"中"_s, Qt::NoModifier);
        const Fields f = fields();
        QCOMPARE(f.characters, u"中"_s);
        QCOMPARE(f.ansi, u"D6D0"_s);
        QCOMPARE(f.unicode, u"4E2D"_s);
        // U+4E2D splits into the bits 0100, 111000 and 101101, which UTF-8 stores as E4, B8 and
        // AD.
        QCOMPARE(f.utf8, u"E4B8AD"_s);
        QCOMPARE(f.wubi86, u"K"_s);
        QCOMPARE(f.wubi98, u"K"_s);
        QCOMPARE(f.pinyin, u"ZHONG"_s);
    }

    void inputMethodWordAndBackspace()
    {
        QLineEdit* characters = field("characters");
        commit(characters, u"中国"_s);
        Fields f = fields();
        // A word has its own Wubi code: KHLG is not K and L, the codes of the two characters,
        // joined. Pinyin is written without a gap, while the hexadecimal fields put a space
        // between characters.
        QCOMPARE(f.wubi86, u"KHLG"_s);
        QCOMPARE(f.pinyin, u"ZHONGGUO"_s);
        QCOMPARE(f.ansi, u"D6D0 B9FA"_s);

        // Caret in the middle: the edit keeps its place while the others follow.
        QTest::keyClick(characters, Qt::Key_Home);
        // The caret is now at 1, between the two characters, so the commit lands there and moves
        // it to 2.
        QTest::keyClick(characters, Qt::Key_Right);
        commit(characters, u"键"_s);
        QCOMPARE(characters->text(), u"中键国"_s);
        QCOMPARE(characters->cursorPosition(), 2);
        f = fields();
        QCOMPARE(f.unicode, u"4E2D 952E 56FD"_s);
        // With no code for the whole text the three fields go empty; they do not fall back to the
        // codes of single characters.
        QVERIFY(f.wubi86.isEmpty());
        QVERIFY(f.wubi98.isEmpty());
        QVERIFY(f.pinyin.isEmpty());

        // From caret position 2 the two presses remove 键 and then 中, leaving 国.
        QTest::keyClick(characters, Qt::Key_Backspace);
        QTest::keyClick(characters, Qt::Key_Backspace);
        f = fields();
        QCOMPARE(f.characters, u"国"_s);
        QCOMPARE(f.utf8, u"E59BBD"_s);
        QCOMPARE(f.wubi86, u"L"_s);
    }

    void latinLettersHaveNoCode()
    {
        QTest::keyClicks(field("characters"), u"aB"_s);
        const Fields f = fields();
        // Single bytes take two digits here and in UTF-8, while the Unicode field pads to four: 61
        // against 0061.
        QCOMPARE(f.ansi, u"61 42"_s);
        QCOMPARE(f.unicode, u"0061 0042"_s);
        QCOMPARE(f.utf8, u"61 42"_s);
        QVERIFY(f.wubi86.isEmpty());
        QVERIFY(f.wubi98.isEmpty());
        QVERIFY(f.pinyin.isEmpty());
    }

    void typingHex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("ansi");
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("utf8");
        QTest::addColumn<QString>("wubi86");

        // The edited field is expected back as typed, in lower case; the others are written anew
        // in upper case with single spaces.
        QTest::newRow("ansi") << u"ansi"_s << u"d6d0 41"_s << u"中A"_s << u"d6d0 41"_s
                              << u"4E2D 0041"_s << u"E4B8AD 41"_s << QString();
        QTest::newRow("ansi word") << u"ansi"_s << u"d6d0  b9fa"_s << u"中国"_s << u"d6d0  b9fa"_s
                                   << u"4E2D 56FD"_s << u"E4B8AD E59BBD"_s << u"KHLG"_s;
        // A group that is not hexadecimal (zz) or has more than four digits (12345) becomes one
        // question mark, seen as 3F in the other encodings.
        QTest::newRow("unicode") << u"unicode"_s << u"4e2d zz 12345"_s << u"中??"_s
                                 << u"D6D0 3F 3F"_s << u"4e2d zz 12345"_s << u"E4B8AD 3F 3F"_s
                                 << QString();
        QTest::newRow("utf8") << u"utf8"_s << u"  E4B8AD  "_s << u"中"_s << u"D6D0"_s << u"4E2D"_s
                              << u"  E4B8AD  "_s << u"K"_s;
        // E4B8 is a three-byte sequence without its last byte. Its two bytes give two U+FFFD,
        // which the ansi field can only show as 3F.
        QTest::newRow("utf8 incomplete")
            << u"utf8"_s << u"E4B8AD E4B8"_s << u"中\uFFFD\uFFFD"_s << u"D6D0 3F 3F"_s
            << u"4E2D FFFD FFFD"_s << u"E4B8AD E4B8"_s << QString();
    }

    void typingHex()
    {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        // The temporary byte array lives until the end of this statement, long enough for field()
        // to use the pointer.
        QLineEdit* edit = field(name.toLatin1().constData());
        edit->setFocus();
        typeKeys(edit, keys);
        const Fields f = fields();
        QTEST(f.characters, "characters");
        QTEST(f.ansi, "ansi");
        QTEST(f.unicode, "unicode");
        QTEST(f.utf8, "utf8");
        QTEST(f.wubi86, "wubi86");
    }

    // Editing the characters again makes every hexadecimal field follow them.
    void characterFieldTakesOverAgain()
    {
        QLineEdit* ansi = field("ansi");
        ansi->setFocus();
        typeKeys(ansi, u"d6d0"_s);
        QCOMPARE(field("characters")->text(), u"中"_s);
        QLineEdit* characters = field("characters");
        characters->setFocus();
        QTest::keyClick(characters, Qt::Key_End);
        QTest::keyClick(characters, 'a');
        const Fields f = fields();
        // The lower-case d6d0 typed above is now D6D0, which shows that the field was rewritten
        // and not just extended.
        QCOMPARE(f.ansi, u"D6D0 61"_s);
        QCOMPARE(f.unicode, u"4E2D 0061"_s);

        clear(characters);
        const Fields empty = fields();
        QVERIFY(empty.ansi.isEmpty() && empty.unicode.isEmpty() && empty.utf8.isEmpty());
        QVERIFY(empty.wubi86.isEmpty() && empty.pinyin.isEmpty());
    }

    void codeFieldsAreReadOnly()
    {
        for (const char* name : {"wubi86", "wubi98", "pinyin"}) {
            QLineEdit* edit = field(name);
            QVERIFY(edit->isReadOnly());
            QTest::keyClicks(edit, u"xy"_s);
            QVERIFY(edit->text().isEmpty());
        }
        for (const char* name : {"wubi86", "ansi", "unicode", "utf8"}) {
            QCOMPARE(field(name)->palette().color(QPalette::Text), QColor(0, 0, 255));
            QCOMPARE(field(name)->fontInfo().family(), u"DejaVu Sans Mono"_s);
            QVERIFY(field(name)->fontInfo().fixedPitch());
        }
        // The Song face, as the program resolves it.
        QCOMPARE(field("characters")->font().family(), u"宋体"_s);
        // font() tells what was asked for and fontInfo() what was found, so comparing with a new
        // QFont of the same name holds whichever face stands in.
        QCOMPARE(field("characters")->fontInfo().family(), QFontInfo(QFont(u"宋体"_s)).family());
        QCOMPARE(field("characters")->font().pointSize(), 30);
    }

    void mnemonicsReachTheFields()
    {
        const QList<std::pair<Qt::Key, const char*>> keys = {{Qt::Key_A, "ansi"},
                                                             {Qt::Key_U, "unicode"},
                                                             {Qt::Key_F, "utf8"},
                                                             {Qt::Key_C, "characters"}};
        for (const auto& [key, name] : keys) {
            // The shortcut goes to the dialog, not to a field, and the focus is polled until it
            // arrives.
            QTest::keyClick(dlg.get(), key, Qt::AltModifier);
            QTRY_COMPARE(QApplication::focusWidget(), field(name));
        }
    }

    void aboutFromTheWindowMenu()
    {
        QString title, version;
        bool menuHadItem = false;
        // Queued before Alt+Space, because an open menu may keep keyClick from returning; the
        // timer then fires inside the menu's own event loop. The inner timer precedes Key_A for
        // the same reason, with the modal about box. If no popup or box is found, the lambdas
        // return and the checks below fail instead of crashing.
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                menuHadItem = menuHadItem || a->text() == u"关于 Chama(&A)..."_s;
            QTimer::singleShot(0, this, [&] {
                QWidget* about = QApplication::activeModalWidget();
                if (!about) return;
                title = about->windowTitle();
                if (auto* label = about->findChild<QLabel*>(u"version"_s)) version = label->text();
                QTest::keyClick(about, Qt::Key_Return);
            });
            QTest::keyClick(menu, Qt::Key_A);
        });
        QTest::keyClick(dlg.get(), Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menuHadItem);
        QTRY_COMPARE(title, u"关于 Chama"_s);
        QCOMPARE(version, u"Chama 1.0 版"_s);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    void missingDictionaryIsReportedOnce()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The name is appended directly, so KEYWELL_APP_DIR has to end with a separator.
        // winwb98U.dat is the one left out.
        for (const QString& name : {u"winwb86U.dat"_s, u"winqpU.dat"_s})
            QVERIFY(QFile::copy(QStringLiteral(KEYWELL_APP_DIR) + name, dir.filePath(name)));
        SetProgramFolder(dir.path());
        CChamaDlg partial;
        const bool loaded = partial.LoadDictionaries();
        // Restored before any check, since a failing QVERIFY leaves the function at once and later
        // tests would look in a deleted folder.
        SetProgramFolder(QStringLiteral(KEYWELL_APP_DIR));
        QVERIFY(!loaded);
        QCOMPARE(boxes.texts, QStringList{u"加载编码文件失败。"_s});

        // The others still answer.
        auto* characters = partial.findChild<QLineEdit*>(u"characters"_s);
        commit(characters, u"中"_s);
        QCOMPARE(partial.findChild<QLineEdit*>(u"wubi86"_s)->text(), u"K"_s);
        QVERIFY(partial.findChild<QLineEdit*>(u"wubi98"_s)->text().isEmpty());
        QCOMPARE(partial.findChild<QLineEdit*>(u"pinyin"_s)->text(), u"ZHONG"_s);
    }

    void brokenDictionaryIsReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& name : {u"winwb86U.dat"_s, u"winwb98U.dat"_s, u"winqpU.dat"_s}) {
            // The file is closed at the end of each pass, which flushes its content before the
            // dialog reads it.
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a dictionary");
        }
        SetProgramFolder(dir.path());
        CChamaDlg broken;
        const bool loaded = broken.LoadDictionaries();
        SetProgramFolder(QStringLiteral(KEYWELL_APP_DIR));
        QVERIFY(!loaded);
        // All three files are bad, yet one message is expected, not three.
        QCOMPARE(boxes.texts, QStringList{u"加载编码文件失败。"_s});
        commit(broken.findChild<QLineEdit*>(u"characters"_s), u"中"_s);
        // The encodings need no dictionary, so they still work while the Wubi field stays empty.
        QCOMPARE(broken.findChild<QLineEdit*>(u"ansi"_s)->text(), u"D6D0"_s);
        QVERIFY(broken.findChild<QLineEdit*>(u"wubi86"_s)->text().isEmpty());
    }

    void bringForwardRestoresAMinimisedWindow()
    {
        dlg->showMinimized();
        QTRY_VERIFY(dlg->isMinimized());
        dlg->BringForward();
        QTRY_VERIFY(!dlg->isMinimized());
        QVERIFY(dlg->isVisible());
    }
};

QTEST_MAIN(TestChamaDlg)
#include "tst_cchamadlg.moc"
