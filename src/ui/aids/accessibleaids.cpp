#include "accessibleaids.h"

#include "cctrlwnd.h"
#include "cinfownd.h"
#include "ctipinfownd.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The painted items are no widgets: each is an interface registered with
// Qt, made when first asked for and deleted with the widget's interface.
class PaintedItem : public QAccessibleInterface
{
public:
    PaintedItem(QWidget* host, int index) : host(host), index(index) {}

    bool isValid() const override { return host; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return host ? host->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return host ? QAccessible::queryAccessibleInterface(host.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!host) return {};
        const QRect local = localRect();
        return QRect(host->mapToGlobal(local.topLeft()), local.size());
    }

protected:
    virtual QRect localRect() const = 0;

    QPointer<QWidget> host;
    const int index;
};

class PanelButton final : public PaintedItem, public QAccessibleActionInterface
{
public:
    using PaintedItem::PaintedItem;

    QString text(QAccessible::Text t) const override
    {
        if (!host) return {};
        switch (t) {
        case QAccessible::Name:
            return button().name;
        case QAccessible::Accelerator:
        case QAccessible::Description:
            return button().key;
        default:
            return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!host) {
            s.invalid = true;
            return s;
        }
        s.disabled = button().state == CCtrlWnd::BtnDisabled;
        s.pressed = button().state == CCtrlWnd::BtnPressed;
        s.hotTracked = button().state == CCtrlWnd::BtnHot;
        s.invisible = !host->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && host) panel().Press(index);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return name == pressAction() && host ? QStringList{button().key} : QStringList{};
    }

private:
    QRect localRect() const override { return button().rect; }
    CCtrlWnd& panel() const { return static_cast<CCtrlWnd&>(*host); }
    const BTNINFO& button() const { return panel().Button(index); }
};

class Figure final : public PaintedItem, public QAccessibleValueInterface
{
public:
    using PaintedItem::PaintedItem;

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value) return {};
        const CInfoWnd::Figure f = figure();
        if (t == QAccessible::Name) return f.text;
        // The value is what follows the label.
        const qsizetype colon = f.text.indexOf(u':');
        return colon < 0 ? QString() : f.text.mid(colon + 1).trimmed();
    }
    QAccessible::Role role() const override
    {
        return figure().percent >= 0 ? QAccessible::ProgressBar : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invalid = !host;
        s.invisible = !host || !host->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && figure().percent >= 0)
            return static_cast<QAccessibleValueInterface*>(this);
        return nullptr;
    }

    QVariant currentValue() const override { return figure().percent; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    CInfoWnd::Figure figure() const
    {
        if (!host) return {};
        const std::vector<CInfoWnd::Figure> all = static_cast<CInfoWnd&>(*host).CurrentFigures();
        return size_t(index) < all.size() ? all[size_t(index)] : CInfoWnd::Figure{};
    }
    QRect localRect() const override
    {
        // The panel's rows share its height evenly enough for a reader's
        // highlight; the painter alone knows the exact boxes.
        const int count = int(static_cast<CInfoWnd&>(*host).CurrentFigures().size());
        const int top = 24, rowHeight = count > 0 ? (host->height() - top) / count : 0;
        return QRect(0, top + index * rowHeight, host->width(), rowHeight);
    }
};

// A widget whose children are painted items, made on demand.
template <typename Item> class PaintedHost : public QAccessibleWidget
{
public:
    PaintedHost(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    ~PaintedHost() override
    {
        for (QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= itemCount()) return nullptr;
        if (size_t(index) >= ids.size()) ids.resize(size_t(index) + 1, 0);
        QAccessible::Id& id = ids[size_t(index)];
        if (!id) id = QAccessible::registerAccessibleInterface(new Item(widget(), index));
        return QAccessible::accessibleInterface(id);
    }
    int childCount() const override { return itemCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < int(ids.size()); ++i)
            if (ids[size_t(i)] && QAccessible::accessibleInterface(ids[size_t(i)]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < itemCount(); ++i) {
            QAccessibleInterface* item = child(i);
            if (item && item->rect().contains(x, y)) return item;
        }
        return nullptr;
    }

protected:
    virtual int itemCount() const = 0;

private:
    mutable std::vector<QAccessible::Id> ids;
};

class ControlPanel final : public PaintedHost<PanelButton>
{
public:
    explicit ControlPanel(CCtrlWnd* panel) : PaintedHost(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const QString caption = static_cast<CCtrlWnd*>(widget())->Caption();
        return caption.isEmpty() ? u"请选择..."_s : caption;
    }

private:
    int itemCount() const override { return CCtrlWnd::AllButtons; }
};

class InfoPanel final : public PaintedHost<Figure>
{
public:
    explicit InfoPanel(CInfoWnd* panel) : PaintedHost(panel, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? u"信息"_s : QAccessibleWidget::text(t);
    }

private:
    int itemCount() const override
    {
        return int(static_cast<CInfoWnd*>(widget())->CurrentFigures().size());
    }
};

class TipsBar final : public QAccessibleWidget
{
public:
    explicit TipsBar(CTipInfoWnd* bar) : QAccessibleWidget(bar, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return u"提示"_s;
        if (t != QAccessible::Description && t != QAccessible::Value) return {};
        const auto* bar = static_cast<CTipInfoWnd*>(widget());
        return bar->Index() < bar->Tips().size() ? bar->Tips().at(bar->Index()) : QString();
    }
};

QAccessibleInterface* aidsFactory(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<CCtrlWnd*>(object)) return new ControlPanel(panel);
    if (auto* panel = qobject_cast<CInfoWnd*>(object)) return new InfoPanel(panel);
    if (auto* bar = qobject_cast<CTipInfoWnd*>(object)) return new TipsBar(bar);
    return nullptr;
}

} // namespace

void InstallAidsAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(aidsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
