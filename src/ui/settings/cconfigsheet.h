#pragma once

#include "settings/settingschange.h"

#include <QDialog>
#include <array>

class CClassPage;
class CInterFacePage;
class CTestExercisePage;
class CWindowsPage;
class ProfileStore;
class QTabWidget;

// "设置": the settings pages in one modal sheet with OK and Cancel. It opens
// on the page it was last closed on (ConfigSheet/CurPage) and writes that
// index back however it closes. Only pages the learner has seen hand their
// values back.
class CConfigSheet final : public QDialog
{
    Q_OBJECT

public:
    enum Page
    {
        InterfacePage = 0,
        PracticePage = 1,
        WindowsPage = 2,
        ClassPage = 3,
        PageCount = 4
    };

    // schemeFile: the learner's colour-scheme file, which the interface page
    // page reads and writes.
    CConfigSheet(ProfileStore& store, const QString& schemeFile, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs; }
    CInterFacePage* Interface() const { return interfacePage; }
    CTestExercisePage* Practice() const { return practice; }
    CWindowsPage* Windows() const { return windows; }
    CClassPage* Class() const { return classPage; }
    bool PageShown(int index) const;

    // The values of the pages that were shown; meaningful after OK.
    SheetOutcome Outcome() const;

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pageActivated(int index);

    ProfileStore& store;
    QTabWidget* tabs;
    CInterFacePage* interfacePage;
    CTestExercisePage* practice;
    CWindowsPage* windows;
    CClassPage* classPage;
    std::array<bool, PageCount> shown{};
};
