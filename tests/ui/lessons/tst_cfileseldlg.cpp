/*
 * Drives the lesson selection dialog with keys, clicks, menus, drags and drops, then checks its
 * tree, its preview, the files on disk and the course it fills. Before each case init builds a new
 * program folder with known lessons and resets the scripted answers, and open shows a dialog on
 * one of its paths. Message boxes are answered by a shared object that also records their texts,
 * while the dialog that asks for a name is answered by a timer set beforehand. The course is
 * shared too: the dialog changes it, and the case reads it afterwards.
 */
#include "common/clock.h"
#include "common/programfolder.h"
#include "lessons/cfileseldlg.h"
#include "lessons/clessonlist.h"
#include "lessons/cmytreectrl.h"
#include "lessons/coursetree.h"
#include "lessons/lessoncategory.h"
#include "support/answeringboxes.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

using namespace Qt::StringLiterals;

using namespace CourseTree;

namespace {

// Lesson paths are written with backslashes, relative to the program folder; NativePath turns them
// into real ones. One that ends in a backslash names a folder.
const QString baseKeys = u"Data\\英文打字\\基本键位\\"_s;
const QString chineseTest = u"Data\\中文测试\\"_s;

// Creates missing parent folders and replaces an existing file. If the file cannot be opened,
// QVERIFY records the failure and leaves this helper, not the calling case.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes the byte order mark FF FE and then the text's UTF-16 units as they lie in memory, which
// fits the mark on a little-endian machine. "B05.txt" becomes 2 + 7 * 2 = 16 bytes. The dialog
// names this encoding "Unicode".
void writeLesson(const QString& relative, const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeBytes(NativePath(relative), bytes);
}

// The counterpart of writeLesson: drops the first two bytes without looking at them, so it suits
// only files that start with that mark. A file that cannot be opened gives a text that no lesson
// here has, so the comparison fails visibly.
QString readLesson(const QString& relative)
{
    QFile file(NativePath(relative));
    if (!file.open(QIODevice::ReadOnly)) return u"(unreadable)"_s;
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                              bytes.size() / 2);
}

// Direct children only, in the order of the tree. A folder that was not expanded yet gives an
// empty list.
QStringList childNames(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names.append(item->child(i)->text(0));
    return names;
}

// Looks one level down and returns the first match, or null. It does not load a folder, so the
// lessons of a collapsed one may not be found.
QTreeWidgetItem* find(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* topLevel(QTreeWidget* tree, const QString& text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text) return tree->topLevelItem(i);
    return nullptr;
}

// Types a name into the save-as dialog when it opens and presses Enter.
void answerNameDialog(const QString& name)
{
    // Has to be set up before the action that opens the dialog, because that action does not
    // return until the dialog closes. The timer then fires inside the dialog's own event loop.
    // With no modal window open at that moment nothing is typed.
    QTimer::singleShot(0, [name] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        QWidget* edit = dlg->focusWidget();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

class TestCFileSelDlg : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Holds everything the tests write: the program folders, the trash and the "in" folder. The
    // program folder lies directly inside it, so "../in/new.txt" leads to a place beside the
    // program. It lasts for the whole run, not for one case.
    QTemporaryDir outside;
    // Stands in for the user at message boxes and the file dialog. The cases queue replies in
    // answers for the first questions and set answer for those that follow.
    AnsweringBoxes boxes;
    // Passed to every dialog that open makes, so what one dialog puts into it is still there when
    // a case opens the next.
    CLessonList course;
    // Made for the user "learner", whose name is also in the paths under Users that the tests
    // write.
    const LessonCategoryTable categories = LessonCategoriesFor(u"learner"_s);

    std::unique_ptr<CFileSelDlg> open(const QString& file, int category, int codeType = 0,
                                      const QList<CFileSelDlg::DrillItem>& drills = {})
    {
        auto dlg = std::make_unique<CFileSelDlg>(CodeType(codeType), file, category, course,
                                                 categories, nullptr, Clock::System(), drills);
        dlg->show();
        // Key events and focus need an active window. If it does not become active the result is
        // null, which callers check before they go on.
        if (!QTest::qWaitForWindowActive(dlg.get())) return nullptr;
        return dlg;
    }

    // Finds a category below a top-level group. Null if either is missing.
    QTreeWidgetItem* categoryItem(CFileSelDlg& dlg, const QString& group, const QString& name)
    {
        QTreeWidgetItem* top = topLevel(dlg.Tree(), group);
        return top ? find(top, name) : nullptr;
    }

    void clickItem(CFileSelDlg& dlg, QTreeWidgetItem* item, bool twice = false)
    {
        CMyTreeCtrl* tree = dlg.Tree();
        // The click position is relative to the viewport, so the item has to be in view before its
        // rectangle is read.
        tree->scrollToItem(item);
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        if (!twice) return;
        // What a window system sends for the second click of a double click.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &dbl);
        QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, at);
    }

    // Compares the whole label, so the ampersand of a shortcut has to be given, as in "添加文件(&A)".
    QPushButton* button(CFileSelDlg& dlg, const QString& text)
    {
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(outside.isValid());
        // The trash goes beside the test folders, never into the real one.
        QVERIFY(QDir().mkpath(outside.filePath(u"share"_s)));
        // Set once before the first case, so that a file moved to the trash ends up in share/Trash
        // below the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(outside.filePath(u"share"_s)));
        MessageBox::SetCurrent(&boxes);
    }
    // The boxes object is a member of this test, so the pointer to it is withdrawn before the
    // object goes.
    void cleanupTestCase() { MessageBox::SetCurrent(nullptr); }

    // A fresh program folder: B01..B12 and a user file A.txt in the basic
    // keys, an article folder holding only a subfolder, the Chinese test with
    // lessons of 1024 and 1023 bytes, one wrong-character file.
    void init()
    {
        // The new folder is made before the assignment deletes the previous one, so two cases in a
        // row do not share a path.
        dir = std::make_unique<QTemporaryDir>(outside.filePath(u"program-XXXXXX"_s));
        QVERIFY(dir->isValid());
        // Comes before any lesson is written, as NativePath resolves relative paths against this
        // folder.
        SetProgramFolder(dir->path());
        // Each built-in lesson contains its own file name. A preview or a file read back thus
        // shows which lesson it is and whether it was overwritten.
        for (const QString& name : BuiltInLessons(CatBaseKey))
            writeLesson(baseKeys + name, name);
        writeLesson(baseKeys + u"A.txt"_s, u"user lesson"_s);
        // A category folder with nothing in it, for the check that it gets no expand button.
        QVERIFY(QDir().mkpath(NativePath(u"Data\\英文打字\\数字键位\\"_s)));
        writeLesson(u"Data\\英文打字\\文章练习\\more\\story.txt"_s, u"story"_s);
        // Three bytes of UTF-8 mark and 1021 letters make exactly 1024 bytes, the point where the
        // size changes to KB.
        writeBytes(NativePath(chineseTest + u"k1024.txt"_s),
                   QByteArray("\xEF\xBB\xBF") + QByteArray(1021, 'a'));
        // One byte less and no mark, so both the size text and the encoding name come out
        // differently.
        writeBytes(NativePath(chineseTest + u"k1023.txt"_s), QByteArray(1023, 'b'));
        QVERIFY(QDir().mkpath(NativePath(u"Data\\英文测试\\"_s)));
        writeLesson(u"Users\\learner\\错字收集\\wrong.txt"_s, u"错字"_s);
        writeLesson(u"Data\\五笔打字\\五笔基础86版\\基础练习\\01.一级简码.txt"_s, u"工"_s);
        boxes.texts.clear();
        // The reply to any question that a case does not answer itself.
        boxes.answer = QMessageBox::Yes;
        boxes.answers.clear();
        boxes.filesToOpen.clear();
        course.Clear();
    }

    void treeByCodeType_data()
    {
        QTest::addColumn<int>("codeType");
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<bool>("wubiSelected");
        QTest::newRow("Wubi 86") << 0
                                 << QStringList{u"英文打字"_s, u"五笔打字(86版)"_s, u"中文测试"_s,
                                                u"英文测试"_s, u"错字重练"_s}
                                 << true;
        // The lesson opened belongs to the 86 version, whose group is absent here and in the
        // pinyin tree. Nothing can be selected then.
        QTest::newRow("Wubi 98") << 1
                                 << QStringList{u"英文打字"_s, u"五笔打字(98版)"_s, u"中文测试"_s,
                                                u"英文测试"_s, u"错字重练"_s}
                                 << false;
        QTest::newRow("pinyin") << 2
                                << QStringList{u"英文打字"_s, u"中文测试"_s, u"英文测试"_s,
                                               u"错字重练"_s}
                                << false;
    }
    void treeByCodeType()
    {
        QFETCH(int, codeType);
        QFETCH(QStringList, top);
        QFETCH(bool, wubiSelected);
        // The current lesson is a Wubi 86 one: selected only where it is shown.
        auto dlg = open(u"Data\\五笔打字\\五笔基础86版\\基础练习\\01.一级简码.txt"_s, CatWbBase86,
                        codeType);
        QVERIFY(dlg);
        QStringList shown;
        for (int i = 0; i < dlg->Tree()->topLevelItemCount(); ++i)
            shown.append(dlg->Tree()->topLevelItem(i)->text(0));
        QCOMPARE(shown, top);
        // Selection, OK button and preview have to agree: either all three show the lesson, or
        // there is no selection, OK is disabled and the preview is empty.
        QCOMPARE(dlg->Tree()->currentItem() != nullptr, wubiSelected);
        QCOMPARE(button(*dlg, u"确定"_s)->isEnabled(), wubiSelected);
        QCOMPARE(dlg->PreviewText(), wubiSelected ? u"工"_s : QString());
        // With nothing selected, Enter does not close the dialog.
        if (!wubiSelected) {
            // OK is disabled here, so the key has nothing to accept.
            QTest::keyClick(dlg->Tree(), Qt::Key_Return);
            QVERIFY(dlg->isVisible());
        }
    }

    // Categories show an expand button only when their folder holds a
    // lesson; the children load on first expansion, in the course order.
    void lazyFoldersAndOrder()
    {
        // Opened on the Chinese test folder so that the English group stays collapsed and its
        // categories are not loaded yet.
        auto dlg = open(chineseTest, CatChiTest);
        QVERIFY(dlg);
        QTreeWidgetItem* keys = categoryItem(*dlg, u"英文打字"_s, u"基本键位"_s);
        QTreeWidgetItem* numbers = categoryItem(*dlg, u"英文打字"_s, u"数字键位"_s);
        QTreeWidgetItem* articles = categoryItem(*dlg, u"英文打字"_s, u"文章练习"_s);
        // The three cases are a folder with lessons, an empty one, and one whose single lesson
        // lies in a subfolder. The last counts as having none.
        QCOMPARE(keys->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        QCOMPARE(numbers->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
        QCOMPARE(articles->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
        // The expand button is already there although no child has been loaded.
        QCOMPARE(keys->childCount(), 0);

        // The group opens by double click, with its open icon.
        QTreeWidgetItem* english = topLevel(dlg->Tree(), u"英文打字"_s);
        // The group has to be open before its category can be clicked below.
        clickItem(*dlg, english, true);
        QVERIFY(english->isExpanded());
        QCOMPARE(CMyTreeCtrl::KindOf(english), int(GroupOpen));
        QVERIFY(dlg->isVisible());

        clickItem(*dlg, keys);
        QCOMPARE(dlg->Tree()->currentItem(), keys);
        // The Right key expands the current item, and that is what loads the children.
        QTest::keyClick(dlg->Tree(), Qt::Key_Right);
        QStringList expected = BuiltInLessons(CatBaseKey);
        expected.append(u"A.txt"_s);
        QCOMPARE(childNames(keys), expected);
        QCOMPARE(CMyTreeCtrl::KindOf(keys->child(0)), int(BuiltIn));
        // The twelve built-in lessons take the indexes 0 to 11, so 12 is the user's A.txt, which
        // has another kind and icon.
        QCOMPARE(CMyTreeCtrl::KindOf(keys->child(12)), int(Lesson));
    }

    // OK on B05 with a user file beside the built-in lessons: the course is
    // B05 to B12; A.txt never joins it.
    void courseFromABuiltInLesson()
    {
        // An entry left from before, so that the comparison below proves the old course was
        // replaced and not added to.
        course.SetCourse({u"old"_s});
        auto dlg = open(baseKeys + u"B05.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        QTreeWidgetItem* current = dlg->Tree()->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), u"B05.txt"_s);
        QCOMPARE(dlg->PreviewText(), u"B05.txt"_s);
        QCOMPARE(dlg->EncodingText(), u"Unicode"_s);
        // Enter in the tree accepts the dialog with the selected lesson.
        QTest::keyClick(dlg->Tree(), Qt::Key_Return);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QStringList expected;
        // Gives B05.txt to B12.txt, eight lessons. The number is padded to two digits, so 5
        // becomes "05".
        for (int i = 5; i <= 12; ++i)
            expected.append(baseKeys + u"B%1.txt"_s.arg(i, 2, 10, QChar(u'0')));
        QCOMPARE(course.Lessons(), expected);
        QCOMPARE(dlg->SelectedPath(), baseKeys + u"B05.txt"_s);
        QCOMPARE(dlg->SelectedCategory(), int(CatBaseKey));
    }

    // A folder (by keyboard from the lesson) gives an empty course and a
    // folder path; a user file double-clicked gives an empty course too.
    void folderOrUserFileGivesNoCourse()
    {
        course.SetCourse({u"old"_s});
        auto dlg = open(baseKeys + u"B01.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        // B01 is the first child, so one step up reaches its folder.
        QTest::keyClick(dlg->Tree(), Qt::Key_Up);
        // The path of a folder keeps its closing backslash, which sets it apart from a lesson.
        QCOMPARE(dlg->SelectedPath(), baseKeys);
        QVERIFY(dlg->PreviewText().isEmpty());
        QTest::mouseClick(button(*dlg, u"确定"_s), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The earlier entry is gone: choosing a folder clears the course instead of leaving it
        // alone.
        QVERIFY(course.Lessons().isEmpty());

        course.SetCourse({u"old"_s});
        auto again = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(again);
        // A double click on a lesson does the same as OK, whereas on a group it only expands, as
        // lazyFoldersAndOrder shows.
        clickItem(*again, again->Tree()->currentItem(), true);
        QCOMPARE(again->result(), int(QDialog::Accepted));
        QCOMPARE(again->SelectedPath(), baseKeys + u"A.txt"_s);
        QVERIFY(course.Lessons().isEmpty());
    }

    void previewSizeAndEncoding_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("encoding");
        // 1024 bytes is the first size shown in KB, with two decimals. At 1023 the plain byte
        // count is still shown.
        QTest::newRow("1024 bytes") << u"k1024.txt"_s << u"1.00 KB"_s << u"UTF-8"_s;
        QTest::newRow("1023 bytes") << u"k1023.txt"_s << u"1023 B"_s << u"ANSI"_s;
    }
    void previewSizeAndEncoding()
    {
        QFETCH(QString, name);
        QFETCH(QString, size);
        QFETCH(QString, encoding);
        auto dlg = open(chineseTest + name, CatChiTest);
        QVERIFY(dlg);
        QCOMPARE(dlg->SizeText(), size);
        QCOMPARE(dlg->EncodingText(), encoding);
    }

    // Long files show their first part and the marker.
    void previewOfALongFile()
    {
        writeBytes(NativePath(chineseTest + u"long.txt"_s), QByteArray(40000, 'x'));
        auto dlg = open(chineseTest + u"long.txt"_s, CatChiTest);
        QVERIFY(dlg);
        // Of the 40000 characters the first 32768 are shown, followed by the marker line.
        QCOMPARE(dlg->PreviewText(),
                 QString(32768, u'x') + u"\n\n---- < 以上是全文的一部分 > ----"_s);
        // The size is that of the whole file, not of the part shown: 40000 / 1024 = 39.0625, shown
        // as 39.06.
        QCOMPARE(dlg->SizeText(), u"39.06 KB"_s);
    }

    // A name that exists fails and is not overwritten; the others are added
    // and the first added is selected.
    void addFilesNeverOverwrites()
    {
        // The sources lie beside the program folder. B03.txt has the name of a built-in lesson but
        // another text, so an overwrite would be noticed.
        writeLesson(u"../in/new.txt"_s, u"new"_s);
        writeLesson(u"../in/B03.txt"_s, u"replacement"_s);
        // What the file dialog returns when the button is pressed, as if the learner had picked
        // both files.
        boxes.filesToOpen = {NativePath(u"../in/new.txt"_s), NativePath(u"../in/B03.txt"_s)};
        auto dlg = open(baseKeys + u"B01.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        QTest::mouseClick(button(*dlg, u"添加文件(&A)"_s), Qt::LeftButton);
        QCOMPARE(boxes.texts, QStringList{u"共添加 1 个文件，失败 1 个。"_s});
        // The label names its pattern once; the file dialog reads it from there.
        QCOMPARE(boxes.openFilter, u"文本文件(*.txt)"_s);
        // Still its own name as init wrote it, not "replacement".
        QCOMPARE(readLesson(baseKeys + u"B03.txt"_s), u"B03.txt"_s);
        QCOMPARE(readLesson(baseKeys + u"new.txt"_s), u"new"_s);
        QTreeWidgetItem* current = dlg->Tree()->currentItem();
        QCOMPARE(current->text(0), u"new.txt"_s);
        // Skips the twelve built-in lessons. After them come the user's files, with the new one in
        // its sorted place.
        QCOMPARE(childNames(current->parent()).mid(12), (QStringList{u"A.txt"_s, u"new.txt"_s}));
        QCOMPARE(dlg->PreviewText(), u"new"_s);
    }

    // The multi-user warning: answered No it is not shown again; never in
    // 错字重练. Each delete is confirmed with the file's name; the file goes
    // to the trash and its item away.
    void deleteWarnsOnceAndNeverForWrongCharacters()
    {
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        QVERIFY(dlg->DeleteWarning());
        boxes.answers = {QMessageBox::No, QMessageBox::Yes}; // warning off, delete confirmed
        QTest::keyClick(dlg->Tree(), Qt::Key_Delete);
        // Two boxes, the warning and then the confirmation. Answering No to the warning switches
        // it off but does not stop the delete.
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts.first().startsWith(u"注意：删除文件会影响到使用本软件的所有用户。"_s));
        QCOMPARE(boxes.texts.last(), u"确定要删除文件“A.txt”吗？"_s);
        QVERIFY(!dlg->DeleteWarning());
        QVERIFY(!QFileInfo::exists(NativePath(baseKeys + u"A.txt"_s)));
        // The trash keeps its files in Trash/files below XDG_DATA_HOME, which initTestCase pointed
        // at the share folder.
        QVERIFY(QFileInfo::exists(outside.filePath(u"share/Trash/files/A.txt"_s)));
        QVERIFY(!find(dlg->Tree()->currentItem()->parent(), u"A.txt"_s));
        // Both queued replies are used up, so this one answers the next question.
        boxes.answer = QMessageBox::No;
        // The selection has moved to another lesson after the delete. Its name is read before the
        // click because the question must contain it.
        const QString next = dlg->Tree()->currentItem()->text(0);
        QTest::mouseClick(button(*dlg, u"删除文件(&D)"_s), Qt::LeftButton);
        QCOMPARE(boxes.texts.size(), 3); // only the confirmation, answered No
        QCOMPARE(boxes.texts.last(), u"确定要删除文件“%1”吗？"_s.arg(next));
        QCOMPARE(dlg->Tree()->currentItem()->text(0), next);
        dlg.reset();

        boxes.texts.clear();
        boxes.answer = QMessageBox::Yes;
        auto wrong = open(u"Users\\learner\\错字收集\\wrong.txt"_s, CatWrongWord);
        QVERIFY(wrong);
        // A new dialog starts with the warning on again, although the previous one had it switched
        // off. The single text below therefore comes from the category and not from the earlier
        // No.
        QVERIFY(wrong->DeleteWarning());
        QTest::keyClick(wrong->Tree(), Qt::Key_Delete);
        QCOMPARE(boxes.texts, QStringList{u"确定要删除文件“wrong.txt”吗？"_s});
        QVERIFY(!QFileInfo::exists(NativePath(u"Users\\learner\\错字收集\\wrong.txt"_s)));
    }

    // With no data folder there is no trash: the learner is asked before the
    // file goes for good; No keeps file and item. Nothing is written into
    // the current folder (where QFile::moveToTrash would make its trash).
    void deletingWithoutATrashAsksFirst()
    {
        // Kept so that the guard below can put them back. Later cases rely on the trash location
        // set in initTestCase.
        const QByteArray home = qgetenv("HOME"), data = qgetenv("XDG_DATA_HOME");
        const QString cwd = QDir::currentPath();
        // An empty current folder, so that anything written there by the delete can be seen at the
        // end.
        QTemporaryDir here(outside.filePath(u"cwd-XXXXXX"_s));
        QVERIFY(QDir::setCurrent(here.path()));
        qunsetenv("HOME");
        qunsetenv("XDG_DATA_HOME");
        // Runs however the case ends, even when a QVERIFY returns early. It is declared after the
        // temporary folder and so runs before that is removed, which means the process has left
        // the folder by then.
        const auto restore = qScopeGuard([&] {
            QDir::setCurrent(cwd);
            qputenv("HOME", home);
            qputenv("XDG_DATA_HOME", data);
        });
        const QString lesson = NativePath(baseKeys + u"A.txt"_s);
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        // The queue covers the warning and the confirmation. The third question, about deleting
        // for good, gets the No set below.
        boxes.answers = {QMessageBox::No, QMessageBox::Yes}; // warning off, delete confirmed
        boxes.answer = QMessageBox::No;
        QTest::keyClick(dlg->Tree(), Qt::Key_Delete);
        QCOMPARE(boxes.texts.size(), 3); // the warning, the confirmation, then the question
        QCOMPARE(boxes.texts.last(),
                 u"没有可用的回收站，无法将文件“%1”移到回收站。\n\n要永久删除这个文件吗？"_s.arg(
                     QDir::toNativeSeparators(lesson)));
        QVERIFY(QFileInfo::exists(lesson));
        // Refusing leaves the item selected, so the second Delete key acts on the same file.
        QCOMPARE(dlg->Tree()->currentItem()->text(0), u"A.txt"_s);

        boxes.answer = QMessageBox::Yes;
        QTest::keyClick(dlg->Tree(), Qt::Key_Delete);
        // Three boxes from before and two new ones. The warning was switched off in the first
        // round and does not come again.
        QCOMPARE(boxes.texts.size(), 5); // the confirmation and the question
        QVERIFY(!QFileInfo::exists(lesson));
        QVERIFY(!find(dlg->Tree()->currentItem()->parent(), u"A.txt"_s));
        // The list covers folders as well as files, so a trash folder made here would show up.
        QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Every delete is asked about, No the default; No keeps file and item.
    void deleteAsksWithTheName()
    {
        const QString lesson = NativePath(baseKeys + u"A.txt"_s);
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        // Yes to the warning keeps it for the next time, and No to the confirmation stops the
        // delete.
        boxes.answers = {QMessageBox::Yes, QMessageBox::No}; // warning kept, delete refused
        QTest::keyClick(dlg->Tree(), Qt::Key_Delete);
        QCOMPARE(boxes.texts.last(), u"确定要删除文件“A.txt”吗？"_s);
        QCOMPARE(boxes.lastIcon, QMessageBox::Question);
        QCOMPARE(boxes.lastDefault, QMessageBox::No);
        QVERIFY(QFileInfo::exists(lesson));
        QCOMPARE(dlg->Tree()->currentItem()->text(0), u"A.txt"_s);
        // Still on, in contrast to deleteWarnsOnceAndNeverForWrongCharacters, where the answer was
        // No.
        QVERIFY(dlg->DeleteWarning());
    }

    // A long lesson name can be read: the tree scrolls sideways to its end,
    // and hovering it shows the whole name.
    void longNamesCanBeRead()
    {
        // Seven characters eight times and the ending, 60 characters in all.
        const QString name = u"很长的课程名称"_s.repeated(8) + u".txt"_s;
        writeLesson(baseKeys + name, u"x"_s);
        auto dlg = open(baseKeys + name, CatBaseKey);
        QVERIFY(dlg);
        CMyTreeCtrl* tree = dlg->Tree();
        QTreeWidgetItem* item = tree->currentItem();
        QCOMPARE(item->text(0), name);
        // Checks the premise: if the name fitted into the view, the scrolling checks after it
        // would prove nothing.
        QVERIFY(tree->fontMetrics().horizontalAdvance(name) > tree->viewport()->width());
        QScrollBar* sideways = tree->horizontalScrollBar();
        QVERIFY(sideways->maximum() > 0);
        sideways->setValue(sideways->maximum());
        // Read after scrolling, so its left edge has moved left of the view. Adding the width of
        // the text gives the place where the name ends.
        const QRect end = tree->visualItemRect(item);
        QVERIFY(end.left() + tree->fontMetrics().horizontalAdvance(name) <=
                tree->viewport()->width() + 24); // the icon and its gap

        sideways->setValue(0);
        // A point on the item's row, taken after scrolling back to the start. The position decides
        // which item's name is shown.
        const QPoint at(tree->visualItemRect(item).left() + 40,
                        tree->visualItemRect(item).center().y());
        QHelpEvent help(QEvent::ToolTip, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &help);
        // Waited for, as the tip need not be visible as soon as the event has been sent.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), name);
    }

    // In a folder of more than a thousand lessons the column still fits the
    // longest name, far below the rows in view; collapsed, the folder's
    // names no longer widen it.
    void columnFitsEveryNameShown()
    {
        // Names l0000.txt to l1099.txt, padded to four digits so that they sort by number.
        for (int i = 0; i < 1100; ++i)
            writeBytes(NativePath(chineseTest + u"l%1.txt"_s.arg(i, 4, 10, QLatin1Char('0'))), "x");
        // Begins with "zz" to sort after all the others, which puts the widest name at the far end
        // of the folder.
        const QString longName = u"zz"_s + u"a long lesson name "_s.repeated(6) + u".txt"_s;
        writeBytes(NativePath(chineseTest + longName), "x");
        auto dlg = open(chineseTest + u"l0000.txt"_s, CatChiTest);
        QVERIFY(dlg);
        CMyTreeCtrl* tree = dlg->Tree();
        QTreeWidgetItem* folder = tree->currentItem()->parent();
        QCOMPARE(folder->child(folder->childCount() - 1)->text(0), longName);
        // Where the name ends at the least: two steps of indentation for a lesson below a
        // top-level folder, the icon, and the text without any gaps.
        const int nameEnd = 2 * tree->indentation() + tree->iconSize().width() +
                            tree->fontMetrics().horizontalAdvance(longName);
        // The column may take its new width later, from the event loop, so the test waits for it
        // instead of comparing at once.
        QTRY_VERIFY(tree->header()->sectionSize(0) >= nameEnd);

        folder->setExpanded(false);
        // With the folder closed the longest name is no longer shown, and the column has to become
        // narrower than that name needs.
        QTRY_VERIFY(tree->header()->sectionSize(0) < nameEnd);
    }

    // Saving over the selected lesson shows its new text.
    void savingOverTheSelectedLessonRefreshesThePreview()
    {
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        QCOMPARE(dlg->PreviewText(), u"user lesson"_s);
        QApplication::clipboard()->setText(u"pasted text"_s);
        boxes.answer = QMessageBox::Yes;
        // Set before the command, which blocks in the name dialog. The name is typed without its
        // ending, and the question below shows that ".txt" was added.
        answerNameDialog(u"A"_s);
        QVERIFY(dlg->IsCommandEnabled(CFileSelDlg::IdPasteText));
        dlg->OnCommand(CFileSelDlg::IdPasteText);
        QCOMPARE(boxes.texts, QStringList{u"[ A.txt ]\n文件已存在，要覆盖吗？"_s});
        QCOMPARE(dlg->Tree()->currentItem()->text(0), u"A.txt"_s);
        // The selected item is the same as before, so the preview has to be read again although
        // the selection did not change.
        QCOMPARE(dlg->PreviewText(), u"pasted text"_s);
        // Saving over a lesson must reuse its item. A second item with the same name would make
        // this 2.
        QCOMPARE(childNames(dlg->Tree()->currentItem()->parent()).count(u"A.txt"_s), 1);
    }

    // Pasting into a category never expanded loads it first: the new file
    // is there once, among the others, selected.
    void pastingIntoANeverExpandedFolder()
    {
        auto dlg = open(chineseTest, CatChiTest);
        QVERIFY(dlg);
        QTreeWidgetItem* tests = dlg->Tree()->currentItem();
        QCOMPARE(tests->text(0), u"中文测试"_s);
        // Shows that the folder is not loaded yet when the text is pasted.
        QCOMPARE(tests->childCount(), 0);
        QApplication::clipboard()->setText(u"粘贴"_s);
        answerNameDialog(u"p"_s);
        dlg->OnCommand(CFileSelDlg::IdPasteText);
        QVERIFY(tests->isExpanded());
        // The two lessons already on disk are there as well. Had the new item been inserted
        // without loading, it would stand alone or appear twice after a later load.
        QCOMPARE(childNames(tests), (QStringList{u"k1023.txt"_s, u"k1024.txt"_s, u"p.txt"_s}));
        QCOMPARE(dlg->Tree()->currentItem(), tests->child(2));
        QCOMPARE(readLesson(chineseTest + u"p.txt"_s), u"粘贴"_s);
        QCOMPARE(dlg->SelectedPath(), chineseTest + u"p.txt"_s);
    }

    // Files dropped on a folder: lessons and the targets of links are
    // copied, anything else is ignored without a message.
    void droppingFiles()
    {
        writeLesson(u"../in/d.txt"_s, u"dropped"_s);
        writeLesson(u"../in/target.txt"_s, u"target"_s);
        writeBytes(NativePath(u"../in/x.doc"_s), "doc");
        // On Unix this makes a symbolic link, here with the ending .lnk. It is the target that has
        // to be copied.
        QVERIFY(QFile::link(NativePath(u"../in/target.txt"_s), NativePath(u"../in/link.lnk"_s)));
        auto dlg = open(u"Data\\英文测试\\"_s, CatEngTest);
        QVERIFY(dlg);
        CMyTreeCtrl* tree = dlg->Tree();
        QTreeWidgetItem* english = tree->currentItem();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(NativePath(u"../in/d.txt"_s)),
                      QUrl::fromLocalFile(NativePath(u"../in/x.doc"_s)),
                      QUrl::fromLocalFile(NativePath(u"../in/link.lnk"_s))});
        // A point inside the item's row, near its top left corner.
        const QPoint at = tree->visualItemRect(english).topLeft() + QPoint(24, 5);
        // The enter event goes first, as in a real drag. Moves and the drop follow it with the
        // same data.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &move);
        QVERIFY(move.isAccepted());
        // The highlighted item is the one the drop will go to.
        QCOMPARE(tree->DropHighlight(), english);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        // The mark must not outlast the drop.
        QVERIFY(!tree->DropHighlight());
        QVERIFY(boxes.texts.isEmpty());
        // The link arrives under its target's name, target.txt, and not as link.lnk.
        QCOMPARE(childNames(english), (QStringList{u"d.txt"_s, u"target.txt"_s}));
        QCOMPARE(readLesson(u"Data\\英文测试\\target.txt"_s), u"target"_s);
        QVERIFY(!QFileInfo::exists(NativePath(u"Data\\英文测试\\x.doc"_s)));

        // Over a collapsed group the drag opens it and is refused.
        QTreeWidgetItem* group = topLevel(tree, u"英文打字"_s);
        QVERIFY(!group->isExpanded());
        const QPoint over = tree->visualItemRect(group).topLeft() + QPoint(24, 5);
        // A new drag.
        QDragEnterEvent again(over, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &again);
        QDragMoveEvent overGroup(over, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &overGroup);
        QVERIFY(!overGroup.isAccepted());
        // Refused but opened, so the drag can go on to a category inside, where a drop is
        // possible.
        QVERIFY(group->isExpanded());
        QVERIFY(!tree->DropHighlight());
    }

    // An added or pasted lesson goes straight to its place among the
    // folder's items: the folder is not sorted again, which a folder of
    // thousands of lessons would feel on every add.
    void addingPutsTheLessonInPlace()
    {
        // Leaves a gap for b and d, so that both additions have to go between existing items and
        // not at the end.
        for (const QString& name : {u"a.txt"_s, u"c.txt"_s, u"e.txt"_s})
            writeLesson(chineseTest + name, name);
        writeLesson(u"../in/d.txt"_s, u"dropped"_s);
        auto dlg = open(chineseTest + u"a.txt"_s, CatChiTest);
        QVERIFY(dlg);
        CMyTreeCtrl* tree = dlg->Tree();
        QTreeWidgetItem* folder = tree->currentItem()->parent();
        int reordered = 0;
        // The tree widget's model emits layoutChanged when it sorts its items, but not when a
        // single row is inserted. Counting the signal therefore tells the two apart.
        connect(tree->model(), &QAbstractItemModel::layoutChanged, this, [&] { ++reordered; });

        // Calls the drop handler without a drag. The highlighted folder is its target, so it has
        // to be set first.
        tree->SetDropHighlight(folder);
        tree->onFilesDrop({NativePath(u"../in/d.txt"_s)});
        const QStringList afterDrop{u"a.txt"_s, u"c.txt"_s,     u"d.txt"_s,
                                    u"e.txt"_s, u"k1023.txt"_s, u"k1024.txt"_s};
        QCOMPARE(childNames(folder), afterDrop);
        QCOMPARE(tree->currentItem()->text(0), u"d.txt"_s);

        boxes.answer = QMessageBox::Yes;
        answerNameDialog(u"b"_s);
        QVERIFY(dlg->SaveTextIntoTree(u"pasted"_s, false));
        // The list after the drop with b.txt at index 1, directly behind a.txt.
        QCOMPARE(childNames(folder), QStringList(afterDrop).mid(0, 1)
                                         << u"b.txt"_s << afterDrop.mid(1));
        QCOMPARE(tree->currentItem()->text(0), u"b.txt"_s);
        // Covers both ways of adding, the drop and the paste.
        QCOMPARE(reordered, 0);
    }

    // A text drag scrolls while it rests near an edge; dropped on a lesson
    // it becomes a new lesson beside it. Text in the ANSI code page is
    // decoded first.
    void draggingText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        // The three rows carry the same two characters, so draggingText can expect one text for
        // all of them. They take three bytes each in UTF-8 and two each in GBK, where CD CF and B7
        // C5 stand for them.
        QTest::newRow("unicode") << u"text/plain"_s << QByteArray("拖放");
        QTest::newRow("ansi") << u"text/plain;charset=GBK"_s << QByteArray("\xCD\xCF\xB7\xC5");
        QTest::newRow("utf-8 named")
            << u"text/plain;charset=utf-8"_s << QByteArray("\xE6\x8B\x96\xE6\x94\xBE");
    }
    void draggingText()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        auto dlg = open(baseKeys + u"B01.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        // Made small so that the tree needs a scroll bar; without one the drag would have nothing
        // to scroll.
        dlg->resize(420, 220);
        CMyTreeCtrl* tree = dlg->Tree();
        QTRY_VERIFY(tree->verticalScrollBar()->maximum() > 0);
        tree->verticalScrollBar()->setValue(0);
        QMimeData data;
        data.setData(format, bytes);
        // Five pixels above the lower edge, close enough to start scrolling.
        const QPoint bottom(40, tree->viewport()->height() - 5);
        QDragEnterEvent enter(bottom, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent nearEdge(bottom, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &nearEdge);
        QVERIFY(tree->IsScrolling());
        // No further move event is sent, so the scrolling has to go on by itself while the pointer
        // rests.
        QTRY_VERIFY(tree->verticalScrollBar()->value() > 0);

        QTreeWidgetItem* b02 = find(tree->currentItem()->parent(), u"B02.txt"_s);
        // The drag has moved the tree, so the lesson is brought back into view before its position
        // is read.
        tree->scrollToItem(b02);
        const QPoint at = tree->visualItemRect(b02).topLeft() + QPoint(24, 10);
        QDragMoveEvent onLesson(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &onLesson);
        // Away from the edge the scrolling must stop, or the item would slide from under the
        // pointer.
        QVERIFY(!tree->IsScrolling());
        // Over a lesson the lesson itself is marked, though the new file will go into its folder.
        QCOMPARE(tree->DropHighlight(), b02);
        // The drop opens the name dialog and waits for it, so the reply is prepared first.
        answerNameDialog(u"dropped"_s);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(tree->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // Saved as UTF-16 whatever encoding the text was dragged in, so readLesson can read it for
        // each row.
        QCOMPARE(readLesson(baseKeys + u"dropped.txt"_s), u"拖放"_s);
        QCOMPARE(tree->currentItem()->text(0), u"dropped.txt"_s);
        QVERIFY(!tree->DropHighlight());
    }

    void contextMenuEnabling_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("category");
        QTest::addColumn<QList<int>>("enabled");
        const QList<int> always{CFileSelDlg::IdRefresh};
        QTest::newRow("lesson file")
            << baseKeys + u"A.txt"_s << int(CatBaseKey)
            << QList<int>{CFileSelDlg::IdAddFile,           CFileSelDlg::IdDeleteFile,
                          CFileSelDlg::IdPasteText,         CFileSelDlg::IdNotepad,
                          CFileSelDlg::IdWordPad,           CFileSelDlg::IdWord,
                          CFileSelDlg::IdShowInFileManager, CFileSelDlg::IdRefresh};
        QTest::newRow("folder") << baseKeys << int(CatBaseKey)
                                << QList<int>{CFileSelDlg::IdAddFile, CFileSelDlg::IdPasteText,
                                              CFileSelDlg::IdShowInFileManager,
                                              CFileSelDlg::IdRefresh};
        // No category has this folder, so nothing in the tree can be selected.
        QTest::newRow("nothing selected")
            << u"Data\\nowhere\\"_s << int(CatBaseKey) << QList<int>{CFileSelDlg::IdRefresh};
    }
    void contextMenuEnabling()
    {
        QFETCH(QString, file);
        QFETCH(int, category);
        QFETCH(QList<int>, enabled);
        // Makes sure that pasting depends on the selection alone here. The end of the case takes
        // the text away again.
        QApplication::clipboard()->setText(u"text"_s);
        auto dlg = open(file, category);
        QVERIFY(dlg);
        // The dialog hands over the menu, so the test has to delete it.
        std::unique_ptr<QMenu> menu(dlg->CreateContextMenu());
        QList<int> shown;
        // Collects the commands of submenus too. A lambda cannot call itself by name, so it gets
        // itself as the second argument.
        const auto collect = [&shown](QMenu* m, const auto& self) -> void {
            for (QAction* a : m->actions()) {
                if (a->menu()) self(a->menu(), self);
                // Entries without a number, which carry no command, are left out.
                if (a->isEnabled() && a->data().isValid()) shown.append(a->data().toInt());
            }
        };
        collect(menu.get(), collect);
        // Both lists are sorted, so the case checks which commands are enabled and not where they
        // stand in the menu.
        std::sort(shown.begin(), shown.end());
        std::sort(enabled.begin(), enabled.end());
        QCOMPARE(shown, enabled);
        // Without text on the clipboard there is nothing to paste.
        QApplication::clipboard()->clear();
        QVERIFY(!dlg->IsCommandEnabled(CFileSelDlg::IdPasteText));
    }

    // The drills come last in a group of their own. The current lesson being
    // a drill selects it; a drill made anew shows what it is, one made once
    // shows its file; only OK (and refresh) works on a drill, and OK hands
    // the drill back, leaving the course to the caller.
    void drillGroup()
    {
        const QString review = u"Users\\learner\\专项练习\\今日复习.txt"_s;
        const QString shipped = u"Data\\五笔打字\\差异.txt"_s;
        writeLesson(review, u"中 中国"_s);
        writeLesson(shipped, u"说 还"_s);
        // The first drill has a description, which the preview shows in place of the file. The
        // second has none, so its file is read.
        const QList<CFileSelDlg::DrillItem> drills{{7, u"今日复习"_s, review, u"到期的字"_s},
                                                   {9, u"差异"_s, shipped, {}}};
        course.SetCourse({u"old"_s});
        // The category given is an ordinary one. It is the path, equal to that of the first drill,
        // that leads to the selection in the drill group.
        auto dlg = open(review, CatWbBase86, 0, drills);
        QVERIFY(dlg);
        QTreeWidgetItem* group = topLevel(dlg->Tree(), u"专项练习"_s);
        QVERIFY(group);
        QCOMPARE(dlg->Tree()->indexOfTopLevelItem(group), dlg->Tree()->topLevelItemCount() - 1);
        QCOMPARE(childNames(group), (QStringList{u"今日复习"_s, u"差异"_s}));
        QCOMPARE(dlg->Tree()->currentItem(), group->child(0));
        // The description and not the file's text "中 中国", although the file exists.
        QCOMPARE(dlg->PreviewText(), u"到期的字"_s);
        QVERIFY(button(*dlg, u"确定"_s)->isEnabled());
        QVERIFY(!button(*dlg, u"添加文件(&A)"_s)->isEnabled());
        QVERIFY(!button(*dlg, u"删除文件(&D)"_s)->isEnabled());
        for (int id : {CFileSelDlg::IdAddFile, CFileSelDlg::IdDeleteFile,
                       CFileSelDlg::IdShowInFileManager, CFileSelDlg::IdNotepad})
            QVERIFY(!dlg->IsCommandEnabled(id));

        QTest::keyClick(dlg->Tree(), Qt::Key_Down);
        QCOMPARE(dlg->PreviewText(), u"说 还"_s);
        QCOMPARE(dlg->EncodingText(), u"Unicode"_s);
        clickItem(*dlg, group->child(1), true);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // The number given with the second drill, not its position in the list.
        QCOMPARE(dlg->SelectedDrill(), 9);
        // Unlike a folder or a user file, a drill leaves the earlier course in place.
        QCOMPARE(course.Lessons(), QStringList{u"old"_s});

        // A lesson chosen instead is no drill.
        auto again = open(baseKeys + u"A.txt"_s, CatBaseKey, 0, drills);
        QVERIFY(again);
        QCOMPARE(again->Tree()->currentItem()->text(0), u"A.txt"_s);
        QTest::keyClick(again->Tree(), Qt::Key_Return);
        // -1 means that no drill was chosen. The caller then goes by the path.
        QCOMPARE(again->SelectedDrill(), -1);
        QCOMPARE(again->SelectedPath(), baseKeys + u"A.txt"_s);
    }

    // Whatever the keys select comes into view: here the end of the tree
    // and the drill under it, in a dialog too short for the whole tree.
    void selectionIsScrolledIntoView()
    {
        const QString review = u"Users\\learner\\专项练习\\今日复习.txt"_s;
        writeLesson(review, u"中 中国"_s);
        const QList<CFileSelDlg::DrillItem> drills{{7, u"今日复习"_s, review, u"到期的字"_s}};
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey, 0, drills);
        QVERIFY(dlg);
        // Too low for all the rows, so Home and End really have to scroll.
        dlg->resize(dlg->width(), 240);
        CMyTreeCtrl* tree = dlg->Tree();
        QTRY_VERIFY(tree->verticalScrollBar()->maximum() > 0);
        // The rectangle is relative to the viewport, so the row is fully visible when its top is
        // not above 0 and its bottom lies within the height.
        const auto shown = [tree] {
            const QRect r = tree->visualItemRect(tree->currentItem());
            return r.isValid() && r.top() >= 0 && r.bottom() < tree->viewport()->height();
        };
        QTest::keyClick(tree, Qt::Key_Home);
        QVERIFY(shown());
        // End goes to the last row shown. The drill group is still closed, so that is the group
        // and not the drill in it.
        QTest::keyClick(tree, Qt::Key_End);
        QCOMPARE(tree->currentItem()->text(0), u"专项练习"_s);
        QVERIFY(shown());
        // Opens the group. The new row appears below the view, and the Down key then has to scroll
        // to it.
        QTest::keyClick(tree, Qt::Key_Right);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->text(0), u"今日复习"_s);
        QCOMPARE(dlg->PreviewText(), u"到期的字"_s);
        QVERIFY(shown());
    }

    // A right click selects the item under the pointer before the menu opens.
    void rightClickSelectsFirst()
    {
        auto dlg = open(baseKeys + u"A.txt"_s, CatBaseKey);
        QVERIFY(dlg);
        QTreeWidgetItem* b02 = find(dlg->Tree()->currentItem()->parent(), u"B02.txt"_s);
        QString firstItem;
        // Set before the right click, since the open menu may hold up the event until it closes.
        // The timer notes the first entry and closes the menu, so that the test can go on.
        QTimer::singleShot(50, [&firstItem] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                if (auto* menu = qobject_cast<QMenu*>(popup))
                    firstItem = menu->actions().value(0)->text();
                popup->close();
            }
        });
        // The pointer is over B02 while A.txt is selected, so the two cannot be mixed up.
        const QPoint at = dlg->Tree()->visualItemRect(b02).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                dlg->Tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(dlg->Tree()->viewport(), &event);
        // The selection has moved to the clicked lesson, and so the menu's commands apply to that
        // one.
        QCOMPARE(dlg->Tree()->currentItem(), b02);
        QCOMPARE(firstItem, u"添加文件(&A)"_s);
    }
};

QTEST_MAIN(TestCFileSelDlg)
#include "tst_cfileseldlg.moc"
