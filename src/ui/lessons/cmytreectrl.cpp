#include "cmytreectrl.h"

#include "common/droppedtext.h"
#include "lessons/coursetree.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    return files;
}

// The width of a name as the sum of its characters' advances: the glyphs'
// own widths are kept by the font, where measuring the whole string shapes it
// anew, which for thousands of names costs tens of milliseconds. Kerning
// only narrows a name, so the sum never cuts one.
int nameWidth(const QFontMetrics& metrics, const QString& name)
{
    int width = 0;
    for (const QChar c : name) {
        if (c.isSurrogate()) return qMax(width, metrics.horizontalAdvance(name));
        width += metrics.horizontalAdvance(c);
    }
    return width;
}

} // namespace

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Long lesson names are not cut: the column is as wide as the widest
    // name and the tree scrolls sideways to it. Qt's own fitting measures
    // up to a thousand rows through the style at every layout, which a
    // folder of thousands of lessons feels; FitColumn measures each name
    // once.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::rowsInserted, this, &CMyTreeCtrl::fitColumnLater);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &CMyTreeCtrl::fitColumnLater);
    connect(items, &QAbstractItemModel::dataChanged, this, &CMyTreeCtrl::fitColumnLater);
    connect(items, &QAbstractItemModel::layoutChanged, this, &CMyTreeCtrl::fitColumnLater);
    connect(items, &QAbstractItemModel::modelReset, this, &CMyTreeCtrl::fitColumnLater);
    connect(this, &QTreeView::expanded, this, &CMyTreeCtrl::fitColumnLater);
    connect(this, &QTreeView::collapsed, this, &CMyTreeCtrl::fitColumnLater);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutoScroll(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setExpandsOnDoubleClick(false);
    scrollTimer.setInterval(ScrollInterval);
    connect(&scrollTimer, &QTimer::timeout, this, &CMyTreeCtrl::ScrollStep);
}

int CMyTreeCtrl::KindOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KindRole).toInt() : -1;
}

void CMyTreeCtrl::SetDropHighlight(QTreeWidgetItem* item)
{
    if (item == dropHighlight) return;
    if (dropHighlight) {
        dropHighlight->setData(0, Qt::BackgroundRole, QVariant());
        dropHighlight->setData(0, Qt::ForegroundRole, QVariant());
    }
    dropHighlight = item;
    if (item) {
        item->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
        item->setData(0, Qt::ForegroundRole, palette().brush(QPalette::HighlightedText));
    }
}

bool CMyTreeCtrl::offersTakeable(const QMimeData* data)
{
    return data && (!localFiles(data).isEmpty() || OffersDroppedText(*data));
}

QTreeWidgetItem* CMyTreeCtrl::itemOnLabel(const QPoint& pos) const
{
    QTreeWidgetItem* item = itemAt(pos);
    if (!item) return nullptr;
    // The icon and the text, not the indentation or the blank beside them.
    const QRect r = visualItemRect(item);
    const int textWidth = fontMetrics().horizontalAdvance(item->text(0));
    const int right = r.left() + iconSize().width() + textWidth + 12;
    return pos.x() >= r.left() && pos.x() <= right ? item : nullptr;
}

bool CMyTreeCtrl::nearEdge(const QPoint& pos) const
{
    const QRect r = viewport()->rect();
    const int h = qMax(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : 20);
    const bool sides = (pos.x() < h || pos.x() >= r.width() - h) && pos.y() < r.height();
    const bool ends = (pos.y() < h || pos.y() >= r.height() - h) && pos.x() < r.width();
    return r.contains(pos) && (sides || ends);
}

void CMyTreeCtrl::fitColumnLater()
{
    if (fitting || fitPending) return;
    fitPending = true;
    QMetaObject::invokeMethod(this, &CMyTreeCtrl::FitColumn, Qt::QueuedConnection);
}

void CMyTreeCtrl::FitColumn()
{
    fitPending = false;
    fitting = true;
    const QFontMetrics metrics = fontMetrics();
    // The icon, the gaps around it and the text's margins.
    const int decoration = iconSize().width() + 16;
    int widest = 0;
    const auto walk = [&](QTreeWidgetItem* parent, int indent, const auto& self) -> void {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* item = parent->child(i);
            widest = qMax(widest, indent + nameWidth(metrics, item->text(0)) + decoration);
            if (item->isExpanded()) self(item, indent + indentation(), self);
        }
    };
    walk(invisibleRootItem(), rootIsDecorated() ? indentation() : 0, walk);
    fitting = false;
    if (header()->sectionSize(0) != widest) {
        header()->resizeSection(0, widest);
        updateGeometries();
    }
}

void CMyTreeCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) fitColumnLater();
    QTreeWidget::changeEvent(event);
}

void CMyTreeCtrl::paintEvent(QPaintEvent* event)
{
    // A change not yet measured is measured before it shows.
    if (fitPending) FitColumn();
    QTreeWidget::paintEvent(event);
}

void CMyTreeCtrl::ScrollStep()
{
    const QRect r = viewport()->rect();
    const int h = qMax(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : 20);
    if (dragPos.x() < h)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (dragPos.x() >= r.width() - h)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (dragPos.y() < h)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (dragPos.y() >= r.height() - h)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void CMyTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    activateWindow();
    setFocus();
    // Taken now so that the moves follow; each move gives the real answer.
    if (offersTakeable(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CMyTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (!offersTakeable(event->mimeData())) {
        SetDropHighlight(nullptr);
        event->ignore();
        return;
    }
    dragPos = event->position().toPoint();
    if (nearEdge(dragPos)) {
        if (!scrollTimer.isActive()) scrollTimer.start();
    } else {
        scrollTimer.stop();
    }
    QTreeWidgetItem* item = itemOnLabel(dragPos);
    const int kind = KindOf(item);
    if (CourseTree::IsFolderOrFile(kind)) {
        SetDropHighlight(item);
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    if (item && CourseTree::IsGroup(kind) && !item->isExpanded())
        item->setExpanded(true);
    else if (item)
        scrollToItem(item);
    SetDropHighlight(nullptr);
    event->ignore();
}

void CMyTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    scrollTimer.stop();
    SetDropHighlight(nullptr);
    event->accept();
}

void CMyTreeCtrl::dropEvent(QDropEvent* event)
{
    scrollTimer.stop();
    const QMimeData* data = event->mimeData();
    bool taken = false;
    // A file manager offers the paths as text too; the files come first.
    const QStringList files = data ? localFiles(data) : QStringList();
    if (!files.isEmpty()) {
        if (onFilesDrop) onFilesDrop(files);
        taken = true;
    } else if (QString text; data && DroppedText(*data, text)) {
        taken = onTextDrop && onTextDrop(text);
    }
    SetDropHighlight(nullptr);
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool CMyTreeCtrl::viewportEvent(QEvent* event)
{
    // A hovered item shows its whole name, also while it is scrolled away.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (QTreeWidgetItem* item = itemAt(help->pos()))
            QToolTip::showText(help->globalPos(), item->text(0), viewport(), visualItemRect(item));
        else
            QToolTip::hideText();
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

void CMyTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && currentItem()) {
        if (onDeleteKey) onDeleteKey();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CMyTreeCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeWidget::currentChanged(current, previous);
    // Auto-scroll is off, as drags scroll the tree themselves; the selected
    // item still always comes into view.
    if (current.isValid()) scrollTo(current);
}

void CMyTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QPoint global;
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The viewport's events arrive here in its coordinates.
        QTreeWidgetItem* item = itemAt(event->pos());
        if (!item) return;
        setCurrentItem(item);
        global = event->globalPos();
    } else {
        if (!currentItem()) return;
        global = mapToGlobal(rect().center());
    }
    if (onContextMenu) onContextMenu(global);
}
