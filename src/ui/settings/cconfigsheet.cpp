/*
 * Runs the settings pages as tabs of one fixed-size dialog. Showing the sheet, and switching tabs
 * while it is visible, sets flags in shown, and Outcome reads a page only when its flag is set. OK
 * goes through accept, where the interface page can refuse, and both accept and reject end in
 * done.
 */
#include "cconfigsheet.h"

#include "cclasspage.h"
#include "cinterfacepage.h"
#include "ctestexercisepage.h"
#include "cwindowspage.h"
#include "settings/profilestore.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"ConfigSheet"_s;
const QString CurPageKey = u"CurPage"_s;

} // namespace

CConfigSheet::CConfigSheet(ProfileStore& store, const QString& schemeFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), store(store)
{
    setWindowTitle(u"设置"_s);
    tabs = new QTabWidget(this);
    interfacePage = new CInterFacePage(store, schemeFile, tabs);
    tabs->addTab(interfacePage, u"界面"_s);
    practice = new CTestExercisePage(tabs);
    tabs->addTab(practice, u"测试与练习"_s);
    windows = new CWindowsPage(tabs);
    tabs->addTab(windows, u"窗口布局"_s);
    classPage = new CClassPage(tabs);
    tabs->addTab(classPage, u"班级"_s);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"确定"_s, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConfigSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConfigSheet::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A stored index outside 0 to 3 falls back to the first tab, so 7 opens page 0. The signal is
    // connected after the tab is restored, so restoring does not reach pageActivated.
    const int page = store.GetProfileInt(Section, CurPageKey, 0);
    tabs->setCurrentIndex(page >= 0 && page < PageCount ? page : 0);
    connect(tabs, &QTabWidget::currentChanged, this, &CConfigSheet::pageActivated);
}

bool CConfigSheet::PageShown(int index) const
{
    return index >= 0 && index < PageCount && shown[size_t(index)];
}

void CConfigSheet::pageActivated(int index)
{
    if (index >= 0 && index < PageCount && isVisible()) shown[size_t(index)] = true;
}

void CConfigSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The page the sheet opens on causes no tab change, so it is marked as seen here.
    shown[size_t(tabs->currentIndex())] = true;
}

SheetOutcome CConfigSheet::Outcome() const
{
    SheetOutcome outcome;
    if (shown[InterfacePage]) outcome.look = interfacePage->Values();
    if (shown[PracticePage]) outcome.practice = practice->Values();
    if (shown[WindowsPage]) outcome.layoutMode = windows->LayoutMode();
    if (shown[ClassPage]) outcome.classroom = classPage->Values();
    return outcome;
}

void CConfigSheet::accept()
{
    // Several delayed calls can be pending at once. When one has closed the sheet, the others find
    // it hidden and stop here.
    if (!isVisible()) return;
    // A mnemonic presses its button and clicks it a moment later: Enter
    // right behind the mnemonic must not close the sheet before that click.
    const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>();
    if (std::any_of(buttons.begin(), buttons.end(), [](auto* b) { return b->isDown(); })) {
        QTimer::singleShot(20, this, &CConfigSheet::accept);
        return;
    }
    // The pages' keys and the sheet's own page go into one write of the file.
    const ProfileStore::Batch batch(store);
    // A number the interfacePage page refuses keeps the sheet open on it.
    if (!interfacePage->Accept()) {
        tabs->setCurrentWidget(interfacePage);
        return;
    }
    // The base class calls done, which is overridden below, so the tab index is written while the
    // batch is still alive.
    QDialog::accept();
}

void CConfigSheet::done(int result)
{
    // OK, Cancel and the title bar's close button all pass through here, so the index is stored in
    // one place.
    store.WriteProfileInt(Section, CurPageKey, tabs->currentIndex());
    QDialog::done(result);
}
