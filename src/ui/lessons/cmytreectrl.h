#pragma once

#include <QPoint>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

class QMimeData;

// The course tree: takes dropped files and text for the course dialog,
// marks the item a drop would go to, scrolls while a drag rests near an
// edge and opens lesson groups a drag passes over.
class CMyTreeCtrl final : public QTreeWidget
{
    Q_OBJECT

public:
    // Item data: the item kind (CourseTree::Kind), a category item's index,
    // whether a folder's children were loaded, a drill item's id.
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int CategoryRole = Qt::UserRole + 1;
    static constexpr int LoadedRole = Qt::UserRole + 2;
    static constexpr int DrillRole = Qt::UserRole + 3;
    static constexpr int ScrollInterval = 50;

    explicit CMyTreeCtrl(QWidget* parent = nullptr);

    static int KindOf(const QTreeWidgetItem* item);

    QTreeWidgetItem* DropHighlight() const { return dropHighlight; }
    void SetDropHighlight(QTreeWidgetItem* item);
    bool IsScrolling() const { return scrollTimer.isActive(); }

    // The dialog's side of a drop; each returns whether something was taken.
    std::function<bool(const QString&)> onTextDrop;
    std::function<void(const QStringList&)> onFilesDrop;
    std::function<void()> onDeleteKey;
    std::function<void(const QPoint&)> onContextMenu;

    // Scrolls one step toward the edge the drag rests at.
    void ScrollStep();
    // Makes the column as wide as the widest name shown, the rows under
    // collapsed items left out; done by itself after the items change.
    void FitColumn();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static bool offersTakeable(const QMimeData* data);
    QTreeWidgetItem* itemOnLabel(const QPoint& pos) const;
    bool nearEdge(const QPoint& pos) const;
    void fitColumnLater();

    QTreeWidgetItem* dropHighlight = nullptr;
    QTimer scrollTimer;
    QPoint dragPos;
    bool fitPending = false;
    bool fitting = false;
};
