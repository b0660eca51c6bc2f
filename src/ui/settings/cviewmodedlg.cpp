/*
 * Lets the user choose a view mode for one lesson category or for all of them, and a line count.
 * The chosen modes are held in a working array: the item list picks which entry is shown, showMode
 * puts it on screen, and modeSelected writes a new choice back. accept copies the array into the
 * caller's category table and then checks the line count. List rows double as category and mode
 * numbers, so the order in which the lists are filled matters.
 */
#include "cviewmodedlg.h"

#include "common/messagebox.h"
#include "lessons/lessoncategory.h"
#include "typing/pagelayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A spin box puts its last number back into an emptied field when Enter is
// pressed or the focus leaves it; this one leaves the field empty, so that
// OK can say that it holds no number.
class LineCountBox final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // Ignoring the event passes it up to the dialog, whose accept then finds the field still
        // empty.
        if (enter && cleanText().isEmpty()) {
            event->ignore(); // on to the dialog's default button
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        if (cleanText().isEmpty()) {
            // The spin box's own handler is skipped here, so the inner line edit and the plain
            // widget part are told of the lost focus by hand. Otherwise they would go on as if
            // they still had it.
            lineEdit()->event(event);
            QWidget::focusOutEvent(event);
            return;
        }
        QSpinBox::focusOutEvent(event);
    }
};

} // namespace

CViewModeDlg::CViewModeDlg(LessonCategoryTable& categories, int currentCategory, int lineCount,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      categories(categories), lineCount(lineCount)
{
    setWindowTitle(u"视图模式"_s);

    itemList = new QComboBox(this);
    const LessonCategoryTable& table = categories;
    for (int i = 0; i < CategoryCount; ++i) {
        // Row i of the list stands for category i and for modes[i]. The row for all items is added
        // after the loop, so it does not shift those numbers.
        modes[size_t(i)] = table[size_t(i)].viewMode;
        itemList->addItem(table[size_t(i)].caption, i);
    }
    itemList->addItem(u"所有项目"_s, -1);
    auto* itemLabel = new QLabel(u"项目(&E):"_s, this);
    itemLabel->setBuddy(itemList);

    modeList = new QComboBox(this);
    // Modes are added in numeric order from 0, because showMode and modeSelected use the row
    // itself as the mode.
    for (int mode = 0; mode < PageLayout::ViewModeCount; ++mode)
        modeList->addItem(PageLayout::ViewModeName(mode), mode);
    auto* modeLabel = new QLabel(u"视图模式(&W):"_s, this);
    modeLabel->setBuddy(modeList);

    lineEdit = new LineCountBox(this);
    lineEdit->setRange(0, 1000000);
    lineEdit->setValue(lineCount);
    lineLabel = new QLabel(u"行数(&C):"_s, this);
    lineLabel->setBuddy(lineEdit);
    lineHint = new QLabel(u"（0表示不限制行数）"_s, this);

    auto* restoreBox = new QGroupBox(u" 视图模式恢复默认 "_s, this);
    restoreCurrent = new QPushButton(u"当前项目(&D)"_s, restoreBox);
    restoreAll = new QPushButton(u"所有项目(&A)"_s, restoreBox);
    // Without this, a focused restore button would become the default, and Enter would restore
    // modes instead of pressing 确定.
    restoreCurrent->setAutoDefault(false);
    restoreAll->setAutoDefault(false);
    auto* restoreLayout = new QHBoxLayout(restoreBox);
    restoreLayout->addWidget(restoreCurrent);
    restoreLayout->addWidget(restoreAll);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CViewModeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CViewModeDlg::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(itemLabel, 0, 0);
    grid->addWidget(itemList, 0, 1, 1, 2);
    grid->addWidget(modeLabel, 1, 0);
    grid->addWidget(modeList, 1, 1, 1, 2);
    grid->addWidget(lineLabel, 2, 0);
    grid->addWidget(lineEdit, 2, 1);
    grid->addWidget(lineHint, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(restoreBox);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The line-count row keeps its place while hidden.
    for (QWidget* w : {static_cast<QWidget*>(lineLabel), static_cast<QWidget*>(lineEdit),
                       static_cast<QWidget*>(lineHint)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    // A category outside the table opens the dialog on all items.
    itemList->setCurrentIndex(
        currentCategory >= 0 && currentCategory < CategoryCount ? currentCategory : AllItems);
    // Called by hand because the lists are not connected yet, so setting up the dialog cannot be
    // taken for a user's choice.
    showMode(selectedItemMode());

    connect(itemList, &QComboBox::currentIndexChanged, this, &CViewModeDlg::itemSelected);
    connect(modeList, &QComboBox::currentIndexChanged, this, &CViewModeDlg::modeSelected);
    connect(restoreCurrent, &QPushButton::clicked, this, &CViewModeDlg::restoreCurrentItem);
    connect(restoreAll, &QPushButton::clicked, this, &CViewModeDlg::restoreAllItems);

    setTabOrder(itemList, modeList);
    setTabOrder(modeList, lineEdit);
    setTabOrder(lineEdit, restoreCurrent);
    setTabOrder(restoreCurrent, restoreAll);
    itemList->setFocus();
}

// For all items, gives the mode they share, or -1 when they differ: if every entry is 2 the result
// is 2, and a single 0 among them makes it -1.
int CViewModeDlg::selectedItemMode() const
{
    const int item = itemList->currentIndex();
    if (item >= 0 && item < CategoryCount) return modes[size_t(item)];
    for (int m : modes)
        if (m != modes[0]) return -1;
    return modes[0];
}

void CViewModeDlg::showMode(int mode)
{
    {
        // Signals are held back only while the row is set, so that modeSelected runs for the
        // user's choices and not for a mode that is merely being shown.
        const QSignalBlocker block(modeList);
        modeList->setCurrentIndex(mode >= 0 && mode <= 3 ? mode : -1);
    }
    // The line count is offered for modes 1 to 3. Mode 0 and the mixed state -1 hide its row.
    const bool lines = mode >= 1 && mode <= 3;
    lineLabel->setVisible(lines);
    lineEdit->setVisible(lines);
    lineHint->setVisible(lines);
}

void CViewModeDlg::itemSelected()
{
    showMode(selectedItemMode());
}

void CViewModeDlg::modeSelected()
{
    const int mode = modeList->currentIndex();
    // No row is selected, so there is no mode to store.
    if (mode < 0) return;
    const int item = itemList->currentIndex();
    // On all items the choice overwrites every category's entry; otherwise it changes just the
    // selected one.
    if (item == AllItems)
        modes.fill(mode);
    else if (item >= 0)
        modes[size_t(item)] = mode;
    showMode(mode);
}

void CViewModeDlg::restoreCurrentItem()
{
    const int item = itemList->currentIndex();
    // The row for all items has no category of its own, so this button does nothing there.
    if (item < 0 || item >= CategoryCount) return;
    LessonCategory& category = categories[size_t(item)];
    modes[size_t(item)] = category.defaultViewMode;
    // The keyboard is turned on again only for categories that have one; the others keep their
    // setting.
    if (category.keyboardKind != KbNone) category.showKeyboard = 1;
    showMode(modes[size_t(item)]);
}

void CViewModeDlg::restoreAllItems()
{
    // Nothing has been touched yet, so answering no leaves every mode as it was.
    if (!MessageBox::Question(this, u"确信要把所有的视图模式恢复为默认吗？"_s)) return;
    for (int i = 0; i < CategoryCount; ++i) {
        LessonCategory& category = categories[size_t(i)];
        modes[size_t(i)] = category.defaultViewMode;
        if (category.keyboardKind != KbNone) category.showKeyboard = 1;
    }
    showMode(itemList->currentIndex() == AllItems ? -1 : selectedItemMode());
}

void CViewModeDlg::accept()
{
    // The modes chosen so far reach the table even when the line count is
    // refused and the dialog stays open.
    LessonCategoryTable& table = categories;
    for (int i = 0; i < CategoryCount; ++i)
        table[size_t(i)].viewMode = modes[size_t(i)];
    // An emptied field is no number: the spin box would quietly put back
    // its last one.
    bool number = false;
    // Only the success flag matters here; the number itself is read from the spin box below, which
    // also applies the range.
    lineEdit->cleanText().trimmed().toInt(&number);
    if (!number) {
        MessageBox::Information(this, u"请输入一个整数。"_s);
        lineEdit->setFocus();
        lineEdit->selectAll();
        return;
    }
    // Makes the spin box take in the typed text before value() is read, so that the count is what
    // the field shows. After a refusal above, lineCount still has its earlier value.
    lineEdit->interpretText();
    lineCount = lineEdit->value();
    QDialog::accept();
}
