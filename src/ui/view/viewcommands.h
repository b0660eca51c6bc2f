#pragma once

#include "drills/drills.h"
#include "settings/settingschange.h"

#include <QObject>
#include <functional>

class CTypeView;
class QMenu;
class QPoint;
class QWidget;

// The typing view's commands: the dispatch with its enabling rule, the
// context menu, the accelerators, the outside programs and the dialogs the
// commands open. Works on the view through what it offers publicly; made
// for one view, it takes the view's double click and context menu and goes
// with the view.
class ViewCommands final : public QObject
{
    Q_OBJECT

public:
    explicit ViewCommands(CTypeView& view);

    // A command from any source; false when the view does not handle it.
    bool OnCommand(int id);
    bool IsCommandEnabled(int id) const;
    // The context menu as it opens (texts and enabling set), a child of the view.
    QMenu* CreateContextMenu();
    // Accelerators from the command table: each key sends its command to dispatch.
    static void AddAccelerators(QWidget* window, const std::function<void(int)>& dispatch);
    // Writes a drill afresh (the review from the statistics) and opens it
    // in the practice category of the current code type. False, with the
    // learner told why, when there is nothing to practise or it cannot be
    // written.
    bool OpenDrill(Drills::Kind kind);

private:
    void showMenuAt(const QPoint& global);
    void goToPageDialog();
    void viewModeDialog();
    void settingsDialog();
    void applySettingsStep(SettingsStep step, const SheetOutcome& outcome);
    void startOutsideEditor(int id);
    void runCourseDialog();
    void statisticsDialog();
    // Tells the learner why a drill was not written; true when it was.
    bool drillWritten(const Drills::Written& written);
    bool openWrittenDrill(const Drills::Written& written);
    Drills::Written writeWeakSpots();

    CTypeView& view;
};
