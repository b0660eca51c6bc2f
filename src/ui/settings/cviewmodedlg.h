#pragma once

#include "lessons/lessoncategory.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// "视图模式": the view mode of every lesson category and the line count.
// The modes are edited as item data and written into the category table at
// OK; the restore buttons set the keyboard flags in the table at once.
class CViewModeDlg final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int AllItems = 11;

    // OK writes the modes into categories; restoring a default turns its
    // keyboard back on there at once.
    CViewModeDlg(LessonCategoryTable& categories, int currentCategory, int lineCount,
                 QWidget* parent = nullptr);

    // Valid after OK.
    int LineCount() const { return lineCount; }
    // The mode being edited for a category (not yet in the table before OK).
    int ItemMode(int category) const { return modes[size_t(category)]; }

    QComboBox* ItemList() const { return itemList; }
    QComboBox* ModeList() const { return modeList; }
    QSpinBox* LineCountEdit() const { return lineEdit; }
    QPushButton* RestoreCurrentButton() const { return restoreCurrent; }
    QPushButton* RestoreAllButton() const { return restoreAll; }

    void accept() override;

private:
    void itemSelected();
    void modeSelected();
    void restoreCurrentItem();
    void restoreAllItems();
    void showMode(int mode);
    // The mode of the selected item; -1 for "所有项目" when the modes differ.
    int selectedItemMode() const;

    LessonCategoryTable& categories;
    std::array<int, CategoryCount> modes{};
    int lineCount;
    QComboBox* itemList;
    QComboBox* modeList;
    QLabel* lineLabel;
    QSpinBox* lineEdit;
    QLabel* lineHint;
    QPushButton* restoreCurrent;
    QPushButton* restoreAll;
};
