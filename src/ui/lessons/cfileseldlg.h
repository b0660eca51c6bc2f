#pragma once

#include "common/clock.h"
#include "common/codetype.h"
#include "lessons/lessoncategory.h"
#include "lessons/lessonimporter.h"

#include <QDialog>
#include <QIcon>
#include <array>

class CLessonList;
class CMyTreeCtrl;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

// The course dialog ("课程"): the lesson tree by group, category and folder
// with a preview of the selected file. The learner picks a lesson or a
// folder; the dialog also adds, pastes, drops, deletes and opens lesson
// files. On OK it hands back the chosen file and category and rebuilds the
// course list from the chosen built-in lesson on.
class CFileSelDlg final : public QDialog
{
    Q_OBJECT

public:
    enum Id : int
    {
        IdAddFile = 1024,
        IdDeleteFile = 1025,
        IdShowInFileManager = 32912,
        IdPasteText = 32927,
        IdNotepad = 32928,
        IdWordPad = 32929,
        IdWord = 32930,
        IdRefresh = 32933,
    };

    // A lesson the program makes when it is chosen, listed in the group
    // "专项练习" after the categories.
    struct DrillItem
    {
        int id = 0;
        QString caption;
        QString file;  // relative to the program folder, once made
        QString about; // the preview; empty: the file's text
    };

    // With pinyin there is no Wubi group.
    CFileSelDlg(CodeType codeType, const QString& currentFile, int currentCategory,
                CLessonList& course, const LessonCategoryTable& categories,
                QWidget* parent = nullptr, const Clock& clock = Clock::System(),
                const QList<DrillItem>& drills = {});

    // The chosen path relative to the program folder (a lesson, or a folder
    // ending in '\') and its category.
    QString SelectedPath() const { return selectedPath; }
    int SelectedCategory() const { return selectedCategory; }
    // The drill chosen instead of a lesson, else -1; the caller makes it.
    int SelectedDrill() const { return selectedDrill; }

    // Whether deleting warns that every user loses the file (the caller
    // keeps it in the settings).
    bool DeleteWarning() const { return deleteWarning; }
    void SetDeleteWarning(bool on) { deleteWarning = on; }

    CMyTreeCtrl* Tree() const { return tree; }
    QString PreviewText() const;
    QString EncodingText() const;
    QString SizeText() const;

    // Rebuilds the tree and selects the current item again.
    void Refresh();
    // The relative path of an item and its category; false for a group.
    bool RelativePathOf(const QTreeWidgetItem* item, QString& path, int& category) const;
    // Saves text as a new lesson in the folder of the selected item, or of
    // the drop target when fromDrop, asking for the name first.
    bool SaveTextIntoTree(const QString& text, bool fromDrop);
    void OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The tree's context menu for the selected item.
    QMenu* CreateContextMenu();

    void accept() override;

private:
    QTreeWidgetItem* addItem(QTreeWidgetItem* parent, const QString& text, int kind,
                             bool holdsLesson);
    // A new lesson file of the folder, in its place in the folder's order.
    QTreeWidgetItem* insertLesson(QTreeWidgetItem* folder, const QString& name, int kind);
    void describeItem(QTreeWidgetItem* item, const QString& text, int kind, bool holdsLesson);
    QTreeWidgetItem* addCategory(QTreeWidgetItem* parent, const QString& text, int category);
    const DrillItem* drillOf(const QTreeWidgetItem* item) const;
    bool selectCurrentDrill();
    void loadChildren(QTreeWidgetItem* folder);
    void expandFolder(QTreeWidgetItem* folder);
    void selectCurrent();
    void selectionChanged(QTreeWidgetItem* item);
    void updateButtons(QTreeWidgetItem* item);
    void preview(const QString& nativePath);
    void clearPreview();
    QTreeWidgetItem* folderItemFor(QTreeWidgetItem* item) const;
    void addFiles();
    void takeDroppedFiles(const QStringList& files);
    // Copies files into the folder item and selects the first one added.
    void copyInto(QTreeWidgetItem* folder, const QStringList& files, ImportFilter filter);
    void deleteFile();
    void openOutside(int id);

    CodeType codeType;
    QString selectedPath;
    int selectedCategory;
    int selectedDrill = -1;
    QList<DrillItem> drills;
    CLessonList& course;
    const LessonCategoryTable& categories;
    LessonImporter importer;
    bool deleteWarning = true;
    bool silenced = false;
    std::array<QTreeWidgetItem*, CategoryCount> categoryItems{};
    std::array<QIcon, 5> icons;
    CMyTreeCtrl* tree = nullptr;
    QPlainTextEdit* previewEdit = nullptr;
    QLabel* encodingLabel = nullptr;
    QLabel* sizeLabel = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* okButton = nullptr;
};
