/*
 * Combines a line edit with two arrow buttons into a whole-number field and describes it to screen
 * readers as a spin box. The buttons, the Up and Down keys and the accessibility interface all
 * change the number through SetValue, which only sets the text, so each of them emits Edited
 * itself. Typing reaches Edited through the line edit's own signal. The spin range binds stepping
 * only; a caller checks typed text with Read and its own limits.
 */
#include "numberedit.h"

#include "common/messagebox.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A screen reader meets the field as a spin box: named by its label, with
// its number as a value within the arrows' range.
class NumberField final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit NumberField(NumberEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return field().Edit()->text();
        return QAccessibleWidget::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The class has two bases, so the pointer must be cast to the value interface before it
        // becomes a void pointer; a plain this would point at the wrong base.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override
    {
        bool ok = false;
        const int value = field().Edit()->text().toInt(&ok);
        // An empty field has no number, so an invalid variant is reported rather than 0.
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override
    {
        field().SetValue(qBound(field().SpinLow(), value.toInt(), field().SpinHigh()));
        Q_EMIT field().Edited();
    }
    QVariant maximumValue() const override { return field().SpinHigh(); }
    QVariant minimumValue() const override { return field().SpinLow(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The cast holds because numberFactory creates this interface for NumberEdit objects only.
    NumberEdit& field() const { return *static_cast<NumberEdit*>(widget()); }
};

QAccessibleInterface* numberFactory(const QString&, QObject* object)
{
    if (auto* field = qobject_cast<NumberEdit*>(object)) return new NumberField(field);
    // Null tells Qt that this factory does not handle the object, so others are asked.
    return nullptr;
}

} // namespace

NumberEdit::NumberEdit(int spinLow, int spinHigh, QWidget* parent)
    : QWidget(parent), edit(new QLineEdit(this)), spinLow(spinLow), spinHigh(spinHigh)
{
    // Accepts an empty field, so the learner can clear it before typing, and at most six digits,
    // which keeps typed numbers well inside int.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d{0,6}"_s), edit));
    edit->setMaximumWidth(70);
    edit->installEventFilter(this);
    setFocusProxy(edit);
    setFocusPolicy(Qt::StrongFocus); // so that a label can hand it the focus
    // The static initialiser runs once per process, so further fields do not install the factory
    // again.
    static const bool accessible = [] {
        QAccessible::installFactory(numberFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (const auto& [arrow, by] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        b->setAccessibleName(by > 0 ? u"增大"_s : u"减小"_s);
        connect(b, &QToolButton::clicked, this, [this, by] { step(by); });
        buttons->addWidget(b);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    layout->addStretch();
    // textEdited fires for the user's typing but not for setText, so SetValue alone does not
    // announce a change.
    connect(edit, &QLineEdit::textEdited, this, &NumberEdit::Edited);
}

void NumberEdit::SetValue(int value)
{
    edit->setText(QString::number(value));
}

void NumberEdit::step(int by)
{
    bool ok = false;
    const int now = edit->text().toInt(&ok);
    // Without a number the step starts from the low end: in a range of 1 to 10, Up on an empty
    // field gives 2 and Down gives 1. A typed 50 becomes 10 with either arrow.
    SetValue(qBound(spinLow, (ok ? now : spinLow) + by, spinHigh));
    Q_EMIT Edited();
}

bool NumberEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed here, so the line edit does not act on it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NumberEdit::showEvent(QShowEvent* event)
{
    // The label names this field, not the edit inside it that a reader
    // lands on; by now the label is in place.
    if (QAccessibleInterface* field = QAccessible::queryAccessibleInterface(this))
        edit->setAccessibleName(field->text(QAccessible::Name));
    QWidget::showEvent(event);
}

bool NumberEdit::Read(int low, int high, int& value)
{
    bool ok = false;
    const int number = edit->text().toInt(&ok);
    if (!ok) {
        MessageBox::Information(this, u"请输入一个整数。"_s);
    } else if (number < low || number > high) {
        MessageBox::Information(this, u"请输入一个 %1 至 %2 之间的整数。"_s.arg(low).arg(high));
        ok = false;
    } else {
        // Written only on success, so after a refusal the caller's value is still what it was.
        value = number;
    }
    if (!ok) {
        edit->setFocus();
        edit->selectAll();
    }
    return ok;
}
