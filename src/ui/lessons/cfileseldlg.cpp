/*
 * Lets the learner browse lessons in a tree, preview them, add, paste, drop or delete files, and
 * choose what to type. Refresh builds the fixed categories, loadChildren fills a folder once it is
 * needed, and RelativePathOf turns a tree item back into a path and category. Changes of the
 * current item go to selectionChanged, which keeps selectedPath and selectedCategory in step for
 * folders and lessons and fills the preview. The file buttons and the menu meet in OnCommand,
 * while importer does the writing. accept leaves the choice in selectedDrill, or in the selected
 * path together with course.
 */
#include "cfileseldlg.h"

#include "cmytreectrl.h"
#include "common/errortext.h"
#include "common/messagebox.h"
#include "common/programfolder.h"
#include "common/trash.h"
#include "common/waitcursor.h"
#include "lessons/clessonlist.h"
#include "lessons/coursetree.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonfilecheck.h"
#include "lessons/lessontext.h"
#include "res/artwork.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace CourseTree;

namespace {

// The most of a lesson that the preview asks for. A file of more than 32768 bytes is shown in
// part, with a line at the end saying so.
constexpr quint32 PreviewBudget = 32768;

// Tree items sort by the course tree's order.
class CourseItem final : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // Both sides get false for the last field, so name and kind alone decide. insertLesson
        // compares in the same way and relies on the same order.
        Entry a{text(0), CMyTreeCtrl::KindOf(this), false};
        Entry b{other.text(0), CMyTreeCtrl::KindOf(&other), false};
        return SortsBefore(a, b);
    }
};

// Cuts one picture strip into five icons of equal width, to be indexed by item kind. When the
// strip cannot be loaded, the icons stay empty and the tree works without pictures.
std::array<QIcon, 5> treeIcons(qreal ratio)
{
    std::array<QIcon, 5> icons;
    const QImage strip = Artwork::Load(Artwork::TreeIcons, ratio);
    if (strip.isNull()) return icons;
    const qreal scale = strip.devicePixelRatio();
    // The strip is measured in device pixels: at a scale of 2, each cell is twice TreeIconWidth
    // wide.
    const int w = qRound(Artwork::TreeIconWidth * scale);
    for (int i = 0; i < 5; ++i) {
        QImage one = strip.copy(i * w, 0, w, strip.height()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < one.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(one.scanLine(y));
            // Alpha is forced to opaque before comparing, so that the colour alone decides; pixels
            // of the key colour become fully transparent.
            for (int x = 0; x < one.width(); ++x)
                if ((line[x] | 0xff000000) == Artwork::TreeIconKey) line[x] = 0;
        }
        QPixmap pixmap = QPixmap::fromImage(one);
        pixmap.setDevicePixelRatio(scale);
        icons[i] = QIcon(pixmap);
    }
    return icons;
}

} // namespace

CFileSelDlg::CFileSelDlg(CodeType codeType, const QString& currentFile, int currentCategory,
                         CLessonList& course, const LessonCategoryTable& categories,
                         QWidget* parent, const Clock& clock, const QList<DrillItem>& drills)
    : QDialog(parent), codeType(codeType), selectedPath(currentFile),
      selectedCategory(currentCategory), drills(drills), course(course), categories(categories),
      importer(this, clock)
{
    setWindowTitle(u"课程"_s);
    icons = treeIcons(devicePixelRatioF());
    tree = new CMyTreeCtrl(this);
    tree->setAccessibleName(u"课程"_s);
    tree->setIconSize(QSize(Artwork::TreeIconWidth, 16));
    tree->setStyleSheet(u"QTreeView::item { height: 20px; }"_s);
    previewEdit = new QPlainTextEdit(this);
    previewEdit->setReadOnly(true);
    previewEdit->setAccessibleName(u"课文预览"_s);
    encodingLabel = new QLabel(this);
    sizeLabel = new QLabel(this);
    addButton = new QPushButton(u"添加文件(&A)"_s, this);
    deleteButton = new QPushButton(u"删除文件(&D)"_s, this);
    auto* refreshButton = new QPushButton(u"刷新(&R)"_s, this);
    okButton = new QPushButton(u"确定"_s, this);
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(u"取消"_s, this);
    // In a dialog, a button with autoDefault takes over Enter while it has the focus. Without it,
    // Enter keeps meaning OK.
    for (QPushButton* b : {addButton, deleteButton, refreshButton, okButton, cancelButton})
        b->setAutoDefault(false);
    okButton->setDefault(true);

    auto* info = new QHBoxLayout;
    info->addWidget(new QLabel(u"文件编码:"_s, this));
    info->addWidget(encodingLabel, 1);
    info->addWidget(new QLabel(u"文件大小:"_s, this));
    info->addWidget(sizeLabel, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(previewEdit, 1);
    right->addLayout(info);
    auto* top = new QHBoxLayout;
    top->addWidget(tree, 2);
    top->addLayout(right, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(refreshButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    resize(720, 480);

    connect(addButton, &QPushButton::clicked, this, [this] { OnCommand(IdAddFile); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { OnCommand(IdDeleteFile); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { OnCommand(IdRefresh); });
    connect(okButton, &QPushButton::clicked, this, &CFileSelDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CFileSelDlg::reject);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { selectionChanged(item); });
    // A group keeps its open or closed state in its kind, so kind and icon change together here
    // and on collapse. A folder is listed from disk at its first expansion.
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (CMyTreeCtrl::KindOf(item) == GroupClosed) {
            item->setData(0, CMyTreeCtrl::KindRole, GroupOpen);
            item->setIcon(0, icons[GroupOpen]);
        } else if (CMyTreeCtrl::KindOf(item) == Folder) {
            loadChildren(item);
        }
    });
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (CMyTreeCtrl::KindOf(item) == GroupOpen) {
            item->setData(0, CMyTreeCtrl::KindRole, GroupClosed);
            item->setIcon(0, icons[GroupClosed]);
        }
    });
    // A folder can be chosen like a lesson, so a double click on one goes to accept as well;
    // groups just open and close.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (IsGroup(CMyTreeCtrl::KindOf(item)))
            item->setExpanded(!item->isExpanded());
        else
            accept();
    });
    tree->onTextDrop = [this](const QString& text) { return SaveTextIntoTree(text, true); };
    tree->onFilesDrop = [this](const QStringList& files) { takeDroppedFiles(files); };
    tree->onDeleteKey = [this] { OnCommand(IdDeleteFile); };
    tree->onContextMenu = [this](const QPoint& global) {
        // Built anew each time, because the entries are enabled or greyed for the selection of
        // that moment. The dialog is its parent, so without the delete the menus would pile up
        // until the dialog closes.
        QMenu* menu = CreateContextMenu();
        menu->exec(global);
        delete menu;
    };

    // Has to come last: it uses the widgets and icons, and restoring the selection fills the
    // preview through the connection made above.
    Refresh();
}

QString CFileSelDlg::PreviewText() const
{
    return previewEdit->toPlainText();
}

QString CFileSelDlg::EncodingText() const
{
    return encodingLabel->text();
}

QString CFileSelDlg::SizeText() const
{
    return sizeLabel->text();
}

// --- building the tree -----------------------------------------------------

QTreeWidgetItem* CFileSelDlg::addItem(QTreeWidgetItem* parent, const QString& text, int kind,
                                      bool holdsLesson)
{
    // Both constructors append, so callers add entries in the order they should appear.
    auto* item = parent ? new CourseItem(parent) : new CourseItem(tree);
    describeItem(item, text, kind, holdsLesson);
    return item;
}

QTreeWidgetItem* CFileSelDlg::insertLesson(QTreeWidgetItem* folder, const QString& name, int kind)
{
    // Straight into its place, found by halving: sorting the folder again
    // would compare every one of thousands of lessons on each add.
    const Entry added{name, kind, false};
    // The folder must be loaded and in SortsBefore order. If its names sort as 1, 3, 5, 7 and 4 is
    // added, mid 2 (5) sets high to 2, mid 1 (3) sets low to 2, and 4 goes in at row 2. An entry
    // equal to an existing one lands behind it.
    int low = 0, high = folder->childCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const QTreeWidgetItem* at = folder->child(mid);
        if (SortsBefore(added, Entry{at->text(0), CMyTreeCtrl::KindOf(at), false}))
            high = mid;
        else
            low = mid + 1;
    }
    // Made without a parent, since a parent given here would append it at the end before
    // insertChild can place it.
    auto* item = new CourseItem;
    describeItem(item, name, kind, false);
    folder->insertChild(low, item);
    // A folder that was empty until now had its indicator switched off by loadChildren; with a
    // child it must be possible to open it.
    folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

void CFileSelDlg::describeItem(QTreeWidgetItem* item, const QString& text, int kind,
                               bool holdsLesson)
{
    item->setText(0, text);
    item->setData(0, CMyTreeCtrl::KindRole, kind);
    // There are five icons and none for a drill, which borrows the lesson's.
    item->setIcon(0, icons[kind == Drill ? Lesson : kind]);
    // A folder's children are not in the tree yet, so the indicator has to be forced on when there
    // is something to load; otherwise the learner could not open it.
    if (kind == Folder)
        item->setChildIndicatorPolicy(holdsLesson ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicator);
}

QTreeWidgetItem* CFileSelDlg::addCategory(QTreeWidgetItem* parent, const QString& text,
                                          int category)
{
    // A category without a folder is not looked up on disk and starts without an indicator.
    const QString& folder = categories[category].folder;
    QTreeWidgetItem* item =
        addItem(parent, text, Folder, !folder.isEmpty() && FolderHoldsLesson(folder));
    // RelativePathOf ends its climb at this item and reads the category from here. Items below a
    // category carry none of their own.
    item->setData(0, CMyTreeCtrl::CategoryRole, category);
    categoryItems[category] = item;
    return item;
}

// Rebuilds the tree from nothing, so folders are read from disk again, and then goes back to the
// lesson or drill that was selected before.
void CFileSelDlg::Refresh()
{
    // Clearing the tree can change the current item. Let through, that could overwrite
    // selectedPath and selectedCategory, which are needed below to find the selection again.
    silenced = true;
    // Dropped before clear deletes the item it may point to.
    tree->SetDropHighlight(nullptr);
    tree->clear();
    // The old pointers die with the tree. Categories not added again, such as those of the other
    // Wubi version, stay null, which selectCurrent checks for.
    categoryItems.fill(nullptr);
    QTreeWidgetItem* english = addItem(nullptr, u"英文打字"_s, GroupClosed, false);
    addCategory(english, u"基本键位"_s, CatBaseKey);
    addCategory(english, u"数字键位"_s, CatNumKey);
    addCategory(english, u"文章练习"_s, CatEngText);
    if (IsWubi(codeType)) {
        const bool v86 = codeType == CodeType::Wubi86;
        QTreeWidgetItem* wubi =
            addItem(nullptr, v86 ? u"五笔打字(86版)"_s : u"五笔打字(98版)"_s, GroupClosed, false);
        addCategory(wubi, u"字根练习"_s, v86 ? CatZigen86 : CatZigen98);
        addCategory(wubi, u"基础练习"_s, v86 ? CatWbBase86 : CatWbBase98);
        addCategory(wubi, u"文章练习"_s, CatWbText);
    }
    addCategory(nullptr, u"中文测试"_s, CatChiTest);
    addCategory(nullptr, u"英文测试"_s, CatEngTest);
    addCategory(nullptr, u"错字重练"_s, CatWrongWord);
    if (!drills.isEmpty()) {
        QTreeWidgetItem* group = addItem(nullptr, u"专项练习"_s, GroupClosed, false);
        for (const DrillItem& drill : drills)
            addItem(group, drill.caption, Drill, false)
                ->setData(0, CMyTreeCtrl::DrillRole, drill.id);
    }
    // With no current item, the selection made below counts as a change and so fills the preview
    // and sets the buttons.
    tree->setCurrentItem(nullptr);
    silenced = false;
    clearPreview();
    updateButtons(nullptr);
    if (!selectCurrentDrill()) selectCurrent();
    tree->setFocus();
}

// Gives null for anything but a drill item, and for an id no longer in drills. The pointer leads
// into drills, so it holds only while that list is unchanged.
const CFileSelDlg::DrillItem* CFileSelDlg::drillOf(const QTreeWidgetItem* item) const
{
    if (CMyTreeCtrl::KindOf(item) != Drill) return nullptr;
    const int id = item->data(0, CMyTreeCtrl::DrillRole).toInt();
    for (const DrillItem& drill : drills)
        if (drill.id == id) return &drill;
    return nullptr;
}

bool CFileSelDlg::selectCurrentDrill()
{
    // A drill's lesson lies outside the folder of the category it is typed in.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const DrillItem* drill = drillOf(*it);
        // Paths are compared without regard to case, as in selectCurrent.
        if (!drill || drill->file.compare(selectedPath, Qt::CaseInsensitive) != 0) continue;
        tree->setCurrentItem(*it);
        tree->scrollToItem(*it);
        return true;
    }
    return false;
}

// Lists a folder's entries once. Later calls return at the LoadedRole mark, so callers may call it
// freely before they look at the children.
void CFileSelDlg::loadChildren(QTreeWidgetItem* folder)
{
    if (CMyTreeCtrl::KindOf(folder) != Folder || folder->data(0, CMyTreeCtrl::LoadedRole).toBool())
        return;
    // Set before listing, so the folder counts as loaded even when it turns out empty or has no
    // path. Refresh makes new items and so clears the mark.
    folder->setData(0, CMyTreeCtrl::LoadedRole, true);
    QString path;
    int category = 0;
    if (!RelativePathOf(folder, path, category)) return;
    for (const Entry& e : ListFolder(path, category))
        addItem(folder, e.name, e.kind, e.holdsLesson);
    // Now that the content is known, the guess made by describeItem is replaced: no indicator for
    // an empty folder, otherwise one for as long as there are children.
    if (folder->childCount() == 0)
        folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    else
        folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CFileSelDlg::expandFolder(QTreeWidgetItem* folder)
{
    // Expanding also sends itemExpanded, whose call to loadChildren then finds the folder loaded
    // and does nothing.
    loadChildren(folder);
    folder->setExpanded(true);
}

// Climbs from the item to its category, putting each name in front. For x.txt in Sub, in a
// category whose folder is "Text\", it collects "x.txt\", then "Sub\x.txt\", and gives
// "Text\Sub\x.txt". A folder keeps its closing backslash, so callers can append a file name
// directly. Returns false for no item, a group or a drill.
bool CFileSelDlg::RelativePathOf(const QTreeWidgetItem* item, QString& path, int& category) const
{
    if (!item || IsGroup(CMyTreeCtrl::KindOf(item))) return false;
    QString collected;
    const QTreeWidgetItem* at = item;
    for (;;) {
        const QTreeWidgetItem* parent = at->parent();
        if (!parent || IsGroup(CMyTreeCtrl::KindOf(parent))) break;
        collected.prepend(at->text(0) + u'\\');
        at = parent;
    }
    bool ok = false;
    // A drill lies directly under a group and has no CategoryRole, so toInt fails and it is
    // refused here. category may have been changed even when the result is false; path is not.
    category = at->data(0, CMyTreeCtrl::CategoryRole).toInt(&ok);
    if (!ok || category < 0 || category >= CategoryCount) return false;
    path = categories[category].folder + collected;
    if (IsFile(CMyTreeCtrl::KindOf(item)) && path.endsWith(u'\\')) path.chop(1);
    return true;
}

// Finds the item for selectedPath by walking down from its category, loading each folder on the
// way. If a part is no longer there, nothing is selected.
void CFileSelDlg::selectCurrent()
{
    if (selectedCategory < 0 || selectedCategory >= CategoryCount) return;
    QTreeWidgetItem* item = categoryItems[selectedCategory];
    if (!item) return;
    const QStringList parts = SplitPath(selectedPath);
    const QStringList folder = SplitPath(categories[selectedCategory].folder);
    // The path has to begin with the category's own folder; a path from elsewhere has no item
    // under it.
    if (parts.size() < folder.size()) return;
    for (qsizetype i = 0; i < folder.size(); ++i)
        if (parts[i].compare(folder[i], Qt::CaseInsensitive) != 0) return;
    // The parts below the category folder: with Text as the folder and Text, Sub, x.txt as the
    // path, the walk starts at Sub.
    for (qsizetype i = folder.size(); i < parts.size(); ++i) {
        if (CMyTreeCtrl::KindOf(item) != Folder) return;
        loadChildren(item);
        QTreeWidgetItem* found = nullptr;
        // Case is ignored here, so of two names that differ only in case the first in the tree is
        // taken.
        for (int c = 0; c < item->childCount() && !found; ++c)
            if (item->child(c)->text(0).compare(parts[i], Qt::CaseInsensitive) == 0)
                found = item->child(c);
        if (!found) return;
        item = found;
    }
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}

// --- selection and preview -------------------------------------------------

void CFileSelDlg::selectionChanged(QTreeWidgetItem* item)
{
    if (silenced) return;
    const int kind = CMyTreeCtrl::KindOf(item);
    // A group or a drill leaves selectedPath and selectedCategory as they were, so a Refresh
    // afterwards looks for the earlier selection, not for that item.
    if (IsFolderOrFile(kind)) {
        QString path;
        int category = 0;
        if (RelativePathOf(item, path, category)) {
            selectedPath = path;
            selectedCategory = category;
        }
        if (IsFile(kind))
            preview(NativePath(selectedPath));
        else
            clearPreview();
    } else if (const DrillItem* drill = drillOf(item)) {
        // A drill with a description shows that in place of its text; the encoding and size stay
        // blank then.
        if (drill->about.isEmpty()) {
            preview(NativePath(drill->file));
        } else {
            clearPreview();
            previewEdit->setPlainText(drill->about);
        }
    } else {
        clearPreview();
    }
    updateButtons(item);
}

void CFileSelDlg::updateButtons(QTreeWidgetItem* item)
{
    const int kind = CMyTreeCtrl::KindOf(item);
    // A drill can be opened, but it is no place to add files to and cannot be deleted.
    okButton->setEnabled(IsFolderOrFile(kind) || kind == Drill);
    addButton->setEnabled(IsFolderOrFile(kind));
    deleteButton->setEnabled(IsFile(kind));
}

void CFileSelDlg::clearPreview()
{
    previewEdit->clear();
    encodingLabel->clear();
    sizeLabel->clear();
}

void CFileSelDlg::preview(const QString& nativePath)
{
    // Emptied first, so that no way out of this method leaves the previous lesson's text or size
    // standing.
    clearPreview();
    QFile file;
    const LessonFileOpen opened = OpenLessonFile(file, nativePath);
    if (opened == LessonFileOpen::Failed) {
        MessageBox::Warning(this, u"无法打开文件“%1”。\n%2"_s.arg(
                                      QDir::toNativeSeparators(nativePath),
                                      ErrorText(OpenErrorCode(nativePath), FileAccess::Read)));
        return;
    }
    // Something that was found but not opened as a lesson file has no size to show and is not
    // read; the test below stops before IsTextFile.
    const bool regular = opened == LessonFileOpen::Opened;
    const qint64 length = regular ? file.size() : 0;
    if (!regular || !IsTextFile(file)) {
        // Said in place of the text: browsing the tree asks nothing.
        if (regular) sizeLabel->setText(FormatFileSize(quint64(length)));
        previewEdit->setPlainText(QFileInfo(nativePath).fileName() + u'\n' + NotTextLine);
        return;
    }
    QString text, encoding;
    // When reading fails, the preview and both labels stay empty.
    if (!ReadLessonText(file, PreviewBudget, length > PreviewBudget, text, encoding)) return;
    encodingLabel->setText(encoding);
    sizeLabel->setText(FormatFileSize(quint64(length)));
    text.replace(QChar(0), u' ');
    // Added before the line ends are converted, so that its own are converted too.
    if (length > PreviewBudget) text += u"\r\n\r\n---- < 以上是全文的一部分 > ----"_s;
    text.replace(u"\r\n"_s, u"\n"_s);
    previewEdit->setPlainText(text);
}

// --- OK --------------------------------------------------------------------

void CFileSelDlg::accept()
{
    QTreeWidgetItem* item = tree->currentItem();
    // A drill is handed over by its id alone, and course stays as it is.
    if (const DrillItem* drill = drillOf(item)) {
        selectedDrill = drill->id;
        QDialog::accept();
        return;
    }
    if (!item || !IsFolderOrFile(CMyTreeCtrl::KindOf(item))) return;
    // Refused or declined here, the dialog stays and nothing has changed.
    if (IsFile(CMyTreeCtrl::KindOf(item)) && !importer.MayOpen(NativePath(selectedPath))) return;
    // Cleared once nothing can refuse the choice any more. For a folder or a lesson of the
    // learner's own it stays empty.
    course.Clear();
    // A built-in lesson brings its neighbours along as a course.
    if (CMyTreeCtrl::KindOf(item) == BuiltIn && item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        QList<Entry> siblings;
        // Every child goes in, whatever its kind, because the position passed to CourseFrom is the
        // item's row among all of them.
        for (int i = 0; i < parent->childCount(); ++i)
            siblings.append({parent->child(i)->text(0), CMyTreeCtrl::KindOf(parent->child(i))});
        // Keeps the closing backslash: in "Text\a.txt" it is at 4, so the first 5 characters,
        // "Text\", remain. Without a backslash, -1 + 1 gives an empty folder.
        const QString folder = selectedPath.left(selectedPath.lastIndexOf(u'\\') + 1);
        course.SetCourse(CourseFrom(folder, siblings, parent->indexOfChild(item)));
    }
    QDialog::accept();
}

// --- commands --------------------------------------------------------------

bool CFileSelDlg::IsCommandEnabled(int id) const
{
    const int kind = CMyTreeCtrl::KindOf(tree->currentItem());
    switch (id) {
    case IdAddFile:
    case IdShowInFileManager:
        return IsFolderOrFile(kind);
    case IdPasteText: {
        // The clipboard may have no data to give, hence the test for null.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return IsFolderOrFile(kind) && data && data->hasText();
    }
    case IdDeleteFile:
    case IdNotepad:
    case IdWordPad:
    case IdWord:
        return IsFile(kind);
    // Refresh needs no selection. Unknown ids count as enabled too, but OnCommand has no case for
    // them.
    default:
        return true;
    }
}

void CFileSelDlg::OnCommand(int id)
{
    // Asked again here because the Delete key comes in without a button or menu entry that could
    // be greyed.
    if (!IsCommandEnabled(id)) return;
    switch (id) {
    case IdAddFile:
        addFiles();
        break;
    case IdDeleteFile:
        deleteFile();
        break;
    case IdPasteText:
        SaveTextIntoTree(QGuiApplication::clipboard()->text(), false);
        break;
    case IdNotepad:
    case IdWordPad:
    case IdWord:
    case IdShowInFileManager:
        openOutside(id);
        break;
    case IdRefresh:
        Refresh();
        break;
    }
}

// The caller deletes the menu when done with it. The enabled states are fixed here and do not
// follow a later change of selection.
QMenu* CFileSelDlg::CreateContextMenu()
{
    auto* menu = new QMenu(this);
    auto add = [this](QMenu* to, int id, const QString& text) {
        QAction* a = to->addAction(text);
        a->setData(id);
        a->setEnabled(IsCommandEnabled(id));
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    add(menu, IdAddFile, u"添加文件(&A)"_s);
    // The text behind the tab is shown in the shortcut column and binds no key; the key itself
    // arrives through the tree's onDeleteKey.
    add(menu, IdDeleteFile, u"删除文件(&D)\tDelete"_s);
    menu->addSeparator();
    add(menu, IdPasteText, u"粘贴文本(&V)..."_s);
    menu->addSeparator();
    QMenu* edit = menu->addMenu(u"编辑文件用(&Q)"_s);
    add(edit, IdNotepad, u"记事本(&N)"_s);
    add(edit, IdWordPad, u"写字板(&P)"_s);
    add(edit, IdWord, u"Word(&W)"_s);
    add(menu, IdShowInFileManager, u"在资源管理器中打开(&E)"_s);
    menu->addSeparator();
    add(menu, IdRefresh, u"刷新(&R)"_s);
    return menu;
}

void CFileSelDlg::openOutside(int id)
{
    QString path;
    int category = 0;
    if (!RelativePathOf(tree->currentItem(), path, category)) return;
    using Outside = LessonImporter::Outside;
    // Any id other than the three editors means the file manager, so a new command must get its
    // own branch.
    const Outside program = id == IdNotepad   ? Outside::TextEditor
                            : id == IdWordPad ? Outside::RichTextEditor
                            : id == IdWord    ? Outside::WordProcessor
                                              : Outside::FileManager;
    LessonImporter::OpenOutside(program, NativePath(path));
}

// --- adding and deleting ---------------------------------------------------

QTreeWidgetItem* CFileSelDlg::folderItemFor(QTreeWidgetItem* item) const
{
    // Gives the folder that new files go into: the item itself, or the one a lesson lies in.
    // Groups and drills give null, which RelativePathOf refuses, so callers can pass the result
    // straight on.
    const int kind = CMyTreeCtrl::KindOf(item);
    if (kind == Folder) return item;
    if (IsFile(kind)) return item->parent();
    return nullptr;
}

// Shared by the add button and by dropped files: has the importer add them, then gives each name
// it reports as added an item in the tree.
void CFileSelDlg::copyInto(QTreeWidgetItem* folder, const QStringList& files, ImportFilter filter)
{
    QString path;
    int category = 0;
    if (!RelativePathOf(folder, path, category)) return;
    // Loaded first, so that a later expansion does not list the new files twice.
    loadChildren(folder);
    const LessonImport import = importer.AddFiles(files, path, filter);
    // In this dialog a lesson counts as built-in only in a category with a keyboard kind;
    // SaveTextIntoTree uses the same rule. The kind matters later, since accept makes a course
    // from built-in lessons alone.
    const bool keyboard = categories[category].keyboardKind != KbNone;
    QTreeWidgetItem* first = nullptr;
    for (const QString& name : import.added) {
        const int kind = keyboard && IsBuiltInLesson(path + name) ? BuiltIn : Lesson;
        QTreeWidgetItem* item = insertLesson(folder, name, kind);
        if (!first) first = item;
    }
    if (first) {
        tree->setCurrentItem(first);
        tree->scrollToItem(first);
    }
    // Told last, when the files that did arrive are already in the tree and the first of them is
    // selected.
    importer.ReportFailures(import);
    tree->setFocus();
}

void CFileSelDlg::addFiles()
{
    QTreeWidgetItem* selected = tree->currentItem();
    QTreeWidgetItem* folder = folderItemFor(selected);
    QString path;
    int category = 0;
    if (!RelativePathOf(folder, path, category)) return;
    MessageBox::FileRequest request;
    request.caption = u"添加文件"_s;
    request.directory = NativePath(path);
    // The label already names the pattern, which the file dialog reads from it.
    request.filter = u"文本文件(*.txt)"_s;
    const QStringList files = MessageBox::Current().OpenFiles(this, request, true);
    if (files.isEmpty()) return;
    // Opened only after files were chosen, so cancelling the file dialog leaves the tree as it
    // was.
    if (folder == selected) expandFolder(folder);
    copyInto(folder, files, ImportFilter::Everything);
}

void CFileSelDlg::takeDroppedFiles(const QStringList& files)
{
    // The target is the item under the drop, not the selected one, and has to be read before the
    // highlight is cleared.
    QTreeWidgetItem* folder = folderItemFor(tree->DropHighlight());
    tree->SetDropHighlight(nullptr);
    // Dropped files are filtered to lessons, while files picked in the dialog are all taken. A
    // drop on a group or a drill has no folder and does nothing.
    if (folder) copyInto(folder, files, ImportFilter::LessonsOnly);
}

// Asks first, then tries the trash, and deletes for good only after a second question. On each way
// out before the file is gone, its item stays in the tree.
void CFileSelDlg::deleteFile()
{
    QTreeWidgetItem* item = tree->currentItem();
    QString path;
    int category = 0;
    if (!IsFile(CMyTreeCtrl::KindOf(item)) || !RelativePathOf(item, path, category)) return;
    if (deleteWarning && selectedCategory != CatWrongWord) {
        const QMessageBox::StandardButton answer = MessageBox::Current().Show(
            this, QMessageBox::Warning,
            u"注意：删除文件会影响到使用本软件的所有用户。\n\n选择 '是' 下次继续显示这个对话框，\n选择 '否' 不再显示这个对话框。"_s,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        // Either answer goes on to the question below; No just keeps this warning from coming
        // back.
        if (answer == QMessageBox::No) deleteWarning = false;
    }
    const QString fileName = NativePath(path);
    const QFileInfo info(fileName);
    // The selection moves on after a delete, often to a shipped lesson: a
    // second Delete must not take that one without a word.
    if (!MessageBox::Question(this, u"确定要删除文件“%1”吗？"_s.arg(item->text(0)))) {
        tree->setFocus();
        return;
    }
    // exists follows links and says no for one whose target is missing, so links are asked about
    // separately. If nothing is there at all, just the tree is brought up to date.
    if (info.exists() || info.isSymLink()) {
        const QString shown = QDir::toNativeSeparators(fileName);
        QString error;
        switch (MoveToTrash(fileName, &error)) {
        case TrashOutcome::Moved:
            break;
        case TrashOutcome::NoTrash:
            // Deleting for good is the learner's choice, never a silent one.
            if (!MessageBox::Question(
                    this,
                    u"没有可用的回收站，无法将文件“%1”移到回收站。\n\n要永久删除这个文件吗？"_s.arg(
                        shown))) {
                tree->setFocus();
                return;
            }
            // For a link, unlink removes the link itself and leaves its target alone.
            if (::unlink(QFile::encodeName(fileName).constData()) != 0) {
                MessageBox::Warning(this, u"无法删除文件“%1”。\n%2"_s.arg(
                                              shown, ErrorText(errno, FileAccess::Write)));
                tree->setFocus();
                return;
            }
            break;
        case TrashOutcome::Failed:
            MessageBox::Warning(this, u"无法将文件“%1”移到回收站。\n%2"_s.arg(shown, error));
            tree->setFocus();
            return;
        }
    }
    // NativePath is asked again instead of using fileName, because the same lesson path may now
    // lead to another file.
    if (QFileInfo::exists(NativePath(path))) {
        // The learner's copy is gone and the built-in lesson shows again.
        tree->setCurrentItem(tree->topLevelItem(0));
        // Selecting the item that is already current sends no signal; going away and back makes
        // the preview read the file that shows now.
        tree->setCurrentItem(item);
    } else {
        delete item;
    }
    tree->setFocus();
}

// --- text into the tree ----------------------------------------------------

bool CFileSelDlg::SaveTextIntoTree(const QString& text, bool fromDrop)
{
    // A drop goes to the highlighted item, a paste to the selected one. The highlight is read
    // first, then cleared, so it is gone on every way out.
    QTreeWidgetItem* item = fromDrop ? tree->DropHighlight() : tree->currentItem();
    if (fromDrop) tree->SetDropHighlight(nullptr);
    if (!item || text.isEmpty()) return false;
    QTreeWidgetItem* folder = folderItemFor(item);
    QString path;
    int category = 0;
    if (!folder || !RelativePathOf(folder, path, category)) return false;
    const QString name = importer.AskName(path, categories[category].caption);
    // Without a name nothing is written, and the caller gets false.
    if (name.isEmpty()) return false;
    if (CMyTreeCtrl::KindOf(item) == Folder) expandFolder(item);
    // Done before the file is written, so the children are those from before: a match below means
    // that an old lesson was replaced, no match means that the new one still needs an item.
    loadChildren(folder);
    if (!importer.Write(path + name, text)) return false;
    // File names are case-sensitive here: only the very same name was replaced.
    QTreeWidgetItem* existing = nullptr;
    // Folders are passed over, so a folder of the same name is not taken for the lesson.
    for (int i = 0; i < folder->childCount() && !existing; ++i)
        if (IsFile(CMyTreeCtrl::KindOf(folder->child(i))) && folder->child(i)->text(0) == name)
            existing = folder->child(i);
    if (existing) {
        // Selected again so that the preview shows the new text.
        if (existing == tree->currentItem()) tree->setCurrentItem(tree->topLevelItem(0));
        tree->setCurrentItem(existing);
    } else {
        const bool builtIn =
            categories[category].keyboardKind != KbNone && IsBuiltInLesson(path + name);
        // insertLesson counts on the folder being loaded and in order, which the call above has
        // seen to.
        QTreeWidgetItem* added = insertLesson(folder, name, builtIn ? BuiltIn : Lesson);
        tree->setCurrentItem(added);
        tree->scrollToItem(added);
    }
    return true;
}
