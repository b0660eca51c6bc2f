#include "settings/cinterfacepage.h"
#include "settings/profilestore.h"
#include "support/answeringboxes.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

class TstCInterFacePage : public QObject
{
    Q_OBJECT

    AnsweringBoxes boxes;
    std::unique_ptr<QTemporaryDir> dir;
    ProfileStore store;

    // The file does not exist until a test or the page creates it, since the folder is new for
    // each test.
    QString SchemeFile() const { return dir->filePath(u"配色方案.dat"_s); }

    // Mnemonics and focus checks need an active window, so the page is handed out only once it is
    // active; otherwise the result is null.
    std::unique_ptr<CInterFacePage> Page(const ViewSettings::Look& v = {})
    {
        auto page = std::make_unique<CInterFacePage>(store, SchemeFile());
        page->SetValues(v, 640);
        page->show();
        page->activateWindow();
        if (!QTest::qWaitForWindowActive(page.get())) return nullptr;
        return page;
    }

    // The line edit whose label mnemonic is key (Alt+key gives it the focus).
    static QLineEdit* FieldOf(QWidget* page, char key)
    {
        QTest::keyClick(page, key, Qt::AltModifier);
        // Null when the focus has landed on something other than a line edit.
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }

private Q_SLOTS:
    void init()
    {
        // Replacing the pointer also deletes the previous test's folder, so the store must be
        // pointed at the new one next.
        dir = std::make_unique<QTemporaryDir>();
        store.SetFile(dir->filePath(u"u.tcfg"_s));
        MessageBox::SetCurrent(&boxes);
        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
    }
    void cleanup() { MessageBox::SetCurrent(nullptr); }

    void numbersOutOfRangeAreRefusedAtOnce()
    {
        ViewSettings::Look v;
        v.backgroundType = ViewSettings::Picture; // the opacity field is enabled
        auto page = Page(v);
        QLineEdit* opacity = FieldOf(page.get(), 'O');
        QVERIFY(opacity);
        opacity->clear();
        QTest::keyClicks(opacity, u"250"_s);
        QCOMPARE(boxes.texts, QStringList{u"请输入一个 0 至 100 之间的整数。"_s});
        // The field is read at each key: 2 and 25 are in range and taken, 250 is refused with the
        // box, so 25 stays as the value.
        QCOMPARE(page->Values().opacity, 25); // the last value read
        boxes.texts.clear();
        opacity->setText(u"40"_s);
        QLineEdit* top = FieldOf(page.get(), 'T');
        // Emptying the field raises no box by itself; the single message compared below comes from
        // Accept(), which also returns false and puts the focus on the faulty field.
        top->clear();
        QVERIFY(!page->Accept());
        QCOMPARE(boxes.texts, QStringList{u"请输入一个整数。"_s});
        QCOMPARE(QApplication::focusWidget(), top);
        top->setText(u"0"_s); // below the spin range, inside the accepted one
        QVERIFY(page->Accept());
        QCOMPARE(page->Values().top, 0);
        QCOMPARE(page->Values().opacity, 40);
    }

    void schemeFromTheKeyboardSetsTheColours()
    {
        auto page = Page();
        QComboBox* list = page->SchemeList();
        QCOMPARE(list->currentIndex(), 0); // the stored default scheme
        QTest::keyClick(page.get(), 'Z', Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(page->Values().backColor, 0xFFFFFF);
        QCOMPARE(page->Values().textColor, 0x000000);
        // A point of the preview that shows the background, so it must follow the new back colour.
        QCOMPARE(page->PreviewImage().pixel(20, 100), qRgb(255, 255, 255));
        QVERIFY(page->Accept());
        QCOMPARE(store.GetProfileString(u"InterFace"_s, u"ColorSolutionName"_s, {}),
                 u"方案2 - 白底黑字"_s);
    }

    void aChosenColourIsNoLongerAScheme()
    {
        auto page = Page();
        // Replaces the colour dialog, which would otherwise be modal and wait for a user.
        page->chooseColour = [](const QColor&, QWidget*) { return QColor(255, 0, 0); };
        page->Swatch(ColorScheme::Back)->click();
        // Colours are kept with red in the lowest byte: QColor(255, 0, 0) becomes 0x0000FF, not
        // 0xFF0000.
        QCOMPARE(page->Values().backColor, 0x0000FF);
        QCOMPARE(page->SchemeList()->currentIndex(), -1);
        QVERIFY(page->Accept());
        // The fallback "x" would come back if the entry were missing, so an empty result means
        // that Accept() wrote an empty name.
        QCOMPARE(store.GetProfileString(u"InterFace"_s, u"ColorSolutionName"_s, u"x"_s), QString());
    }

    void schemesSavedAndDeletedReachTheFile()
    {
        {
            // The inner block closes the file, and so flushes it, before the page reads it.
            QFile f(SchemeFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            ColorScheme a, b;
            a.name = u"自定义1"_s;
            b.name = u"自定义3"_s;
            a.user = b.user = true;
            // Two whole records and 8 bytes that make no record: the list below has the 4 built-in
            // schemes plus 2, and the tail is ignored.
            f.write(a.ToRecord() + b.ToRecord() + QByteArray(8, 'x'));
        }
        auto page = Page();
        QComboBox* list = page->SchemeList();
        QCOMPARE(list->count(), 6);
        // Save: the dialog proposes 自定义2; Enter takes it.
        QString proposed;
        QTimer poll;
        // The name dialog runs its own event loop while it is open, so the test can reach it only
        // from a timer. It must be started before the key that opens the dialog.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (QWidget* dlg = QApplication::activeModalWidget()) {
                poll.stop();
                proposed = dlg->findChild<QLineEdit*>()->text();
                QTest::keyClick(dlg, Qt::Key_Return);
            }
        });
        poll.start(20);
        // A button's mnemonic clicks it a moment later, as a user would see.
        QTest::keyClick(page.get(), 'S', Qt::AltModifier);
        QTRY_COMPARE(list->count(), 7);
        QCOMPARE(proposed, u"自定义2"_s);
        page->activateWindow(); // the offscreen platform does not hand it back
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QCOMPARE(list->currentIndex(), 6);
        // Deleting the last selects the one before; a middle one, the next.
        QTest::keyClick(page.get(), 'X', Qt::AltModifier);
        QTRY_COMPARE(list->currentIndex(), 5);
        // Index 4 is the first scheme after the built-in ones, 自定义1; once it is gone, 自定义3 moves
        // up from 5 to 4 and is selected.
        list->setCurrentIndex(4);
        QTest::keyClick(page.get(), 'X', Qt::AltModifier);
        QTRY_COMPARE(list->count(), 5);
        QCOMPARE(list->currentText(), u"自定义3"_s);
        page.reset(); // the page goes: the file is written
        QFile f(SchemeFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // One record is 96 bytes, and one user scheme is left. The built-in schemes are not
        // stored, and the 8 stray bytes are gone.
        QCOMPARE(bytes.size(), 96);
        QCOMPARE(ColorScheme::FromRecord(bytes.constData()).name, u"自定义3"_s);
    }

    void builtInSchemesCannotBeDeleted()
    {
        auto page = Page();
        QTest::keyClick(page.get(), 'X', Qt::AltModifier);
        // Longer than a mnemonic's click takes: the list keeps its four.
        QVERIFY(!QTest::qWaitFor([&] { return page->SchemeList()->count() != 4; }, 300));
    }

    void restoreDefaultsAsksAndKeepsTheColours()
    {
        // Each value differs from its default, so a reset shows; the back colour is the one that
        // has to survive it.
        ViewSettings::Look v;
        v.fontHeight = 30;
        v.charExtra = 7;
        v.backColor = 0x123456;
        v.chiFontName = u"DejaVu Sans"_s;
        auto page = Page(v);
        boxes.answer = QMessageBox::No;
        QTest::keyClick(page.get(), 'A', Qt::AltModifier);
        QTRY_COMPARE(boxes.texts.size(), 1);
        QCOMPARE(page->Values().fontHeight, 30);
        boxes.answer = QMessageBox::Yes;
        QTest::keyClick(page.get(), 'A', Qt::AltModifier);
        QTRY_COMPARE(boxes.texts.size(), 2);
        QCOMPARE(boxes.texts.last(), u"确定要将设置恢复为默认值吗？"_s);
        QCOMPARE(page->Values().fontHeight, 14);
        QCOMPARE(page->Values().charExtra, 0);
        QCOMPARE(page->Values().chiFontName, u"宋体"_s);
        QCOMPARE(page->Values().backColor, 0x123456);
        QVERIFY(page->Accept());
        QCOMPARE(page->Values().fontHeight, 14);
    }

    void droppedPictureThatCannotBeRead()
    {
        auto page = Page();
        const QString bad = dir->filePath(u"bad.png"_s);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(bad)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(page.get(), &enter);
        // The drag is accepted although the file holds no picture; its content is found unreadable
        // only at the drop.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page.get(), &drop);
        QCOMPARE(boxes.texts, QStringList{u"打开图像文件失败。"_s});
        QCOMPARE(page->Values().backgroundType, int(ViewSettings::PlainColor));
    }

    // A scheme file that cannot be one is told of when the page opens and
    // left as it is when it goes: the sheet neither hangs nor freezes.
    void refusedSchemeFileIsToldAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("fifo") << u"fifo"_s << u"不是普通文件"_s;
        QTest::newRow("10 MB of garbage") << u"garbage"_s << u"比 4096 个配色方案还长"_s;
    }
    void refusedSchemeFileIsToldAndKept()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QByteArray native = QFile::encodeName(SchemeFile());
        if (kind == u"fifo") {
            // Opening a FIFO for reading normally blocks until a writer appears, and none does
            // here, so a page that simply opened it would hang.
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        } else {
            QFile f(SchemeFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 10 << 20 is 10485760 bytes, far above the limit of 4096 records of 96 bytes, which
            // is 393216.
            QVERIFY(f.resize(10 << 20));
        }
        QElapsedTimer timer;
        timer.start();
        {
            auto page = Page();
            QVERIFY(page);
            QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts[0].contains(message), qPrintable(boxes.texts[0]));
            QCOMPARE(page->SchemeList()->count(), 4);
            QVERIFY(page->Accept());
        }
        // Still one message after the page has gone: closing it neither complains again nor
        // writes.
        QCOMPARE(boxes.texts.size(), 1);
        struct stat info;
        // lstat does not follow links, so a link put in the file's place would be noticed as well.
        QCOMPARE(::lstat(native.constData(), &info), 0);
        if (kind == u"fifo")
            QVERIFY(S_ISFIFO(info.st_mode));
        else
            QCOMPARE(qint64(info.st_size), qint64(10 << 20));
    }

    void aPageNeverShownWritesNothing()
    {
        {
            // Built directly, because Page() would show it. The block ends its life before the
            // checks, so a write at destruction would be caught too.
            CInterFacePage page(store, SchemeFile());
            QVERIFY(page.Accept());
        }
        QVERIFY(!QFile::exists(SchemeFile()));
        QCOMPARE(store.GetProfileString(u"InterFace"_s, u"ColorSolutionName"_s, u"none"_s),
                 u"none"_s);
    }
};

QTEST_MAIN(TstCInterFacePage)
#include "tst_cinterfacepage.moc"
