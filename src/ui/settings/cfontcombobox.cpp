/*
 * Fills an editable combo box with the font families and paints each row with a picture cut from a
 * strip that is drawn once. Fill stores a kind number with every item, and the delegate uses that
 * number to find its picture. Typing passes through eventFilter first, which notes whether the key
 * deletes, and then complete, which extends the text from the list unless it did.
 */
#include "cfontcombobox.h"

#include "common/fonts.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int KindWidth = 16;
constexpr int KindHeight = 17;

// Draws each family in its own face at the item font height, after the
// picture of its kind.
class FontItemDelegate final : public QStyledItemDelegate
{
public:
    explicit FontItemDelegate(CFontComboBox* box) : QStyledItemDelegate(box), box(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // With an item height of 18 a row is 18 + 4 = 22 pixels high. The lower bound of 17
        // matches the height of the kind pictures.
        const int h = CFontComboBox::ItemFontHeight + 4;
        return QSize(option.rect.width(), h <= 16 ? 17 : h);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        const int x = option.rect.left() + 2;
        const int kind = index.data(Qt::UserRole).toInt();
        if (kind >= 0) {
            // The kind is the picture's position in the strip: a fixed-pitch bitmap face has kind
            // 4 + 1 = 5, so its picture starts at x = 5 * 16 = 80.
            const QRect source(kind * KindWidth, 0, KindWidth, KindHeight);
            const QPoint at(x, option.rect.top() + (option.rect.height() - KindHeight) / 2);
            p->drawPixmap(at, CFontComboBox::KindImages(), source);
            if (selected) {
                p->setOpacity(0.25);
                p->fillRect(QRect(at, source.size()), pal.highlight());
                p->setOpacity(1.0);
            }
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        QFont font = option.font;
        // A symbol face's name is drawn in the list's own font, readable.
        if (box->DrawInOwnFace() && !IsSymbolFamily(text)) {
            font = QFont(text);
            font.setPixelSize(CFontComboBox::ItemFontHeight);
        }
        p->setFont(font);
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        // The text starts 2 + 22 = 24 pixels from the row's left edge, which leaves room for the
        // 16-pixel picture even when none is drawn.
        const QRect textRect = option.rect.adjusted(x + 22 - option.rect.left(), 0, 0, 0);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }

private:
    CFontComboBox* box;
};

// Halving the kind picks the drawing and the remainder adds the fixed-pitch mark. Kind 5 gives 5 /
// 2 = 2, the letter R, and 5 % 2 = 1, the mark. The values of the Kind enum rely on this split.
void DrawKind(QPainter& p, int kind)
{
    const int x = kind * KindWidth;
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    switch (kind / 2) {
    case 0: // scalable: two overlapping letters T
        p.setPen(QColor(128, 0, 128));
        p.drawText(QRect(x, 1, 11, 13), Qt::AlignCenter, u"T"_s);
        p.setPen(QColor(0, 128, 128));
        p.drawText(QRect(x + 4, 4, 11, 13), Qt::AlignCenter, u"T"_s);
        break;
    case 1: // device: a printer
        p.setPen(Qt::black);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(x + 2, 6, 11, 6);
        p.setBrush(Qt::white);
        p.drawRect(x + 4, 2, 7, 4);
        p.drawRect(x + 4, 12, 7, 3);
        break;
    default: // bitmap: a letter R
        p.setPen(QColor(0, 128, 128));
        p.drawText(QRect(x, 2, 14, 14), Qt::AlignCenter, u"R"_s);
        break;
    }
    if (kind % 2) p.fillRect(QRect(x + 11, 0, 5, 5), QColor(255, 0, 255));
}

} // namespace

const QPixmap& CFontComboBox::KindImages()
{
    // Drawn on the first call and kept, so a QGuiApplication must exist by then, as for any
    // QPixmap. The painter is ended before the image it draws on is converted.
    static const QPixmap images = [] {
        QImage image(6 * KindWidth, KindHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (int kind = 0; kind < 6; ++kind)
            DrawKind(p, kind);
        p.end();
        return QPixmap::fromImage(image);
    }();
    return images;
}

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent)
{
    // The line edit exists only once the box is editable, so this comes before the filter and the
    // connection below.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the list completes on its own terms
    setItemDelegate(new FontItemDelegate(this));
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &CFontComboBox::complete);
}

// Rebuilds the items and keeps the text in the edit field. The first item added to an emptied box
// becomes current and replaces that text, so it is saved at the start and put back at the end. The
// current index is not restored; SelectName sets it.
void CFontComboBox::Fill()
{
    const QString text = currentText();
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        if (fixedPitchOnly && !QFontDatabase::isFixedPitch(family)) continue;
        if (!families.contains(family)) families << family;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(families.begin(), families.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    const QSignalBlocker block(this);
    clear();
    for (const QString& family : families) {
        int kind =
            QFontDatabase::isBitmapScalable(family) || QFontDatabase::isSmoothlyScalable(family)
                ? Scalable
                : Bitmap;
        if (QFontDatabase::isFixedPitch(family)) kind += FixedPitch;
        addItem(family, kind);
    }
    setEditText(text);
}

void CFontComboBox::SelectName(const QString& name)
{
    const int i = findText(name, Qt::MatchFixedString); // letter case ignored
    if (i >= 0) {
        setCurrentIndex(i);
    } else {
        // Clearing the index also clears the edit field, so the name has to be put in afterwards.
        setCurrentIndex(-1);
        setEditText(name);
    }
}

bool CFontComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key press arrives before the textEdited it causes, so complete finds the flag
        // already set for this key.
        typeAhead = key != Qt::Key_Backspace && key != Qt::Key_Delete;
    }
    return QComboBox::eventFilter(watched, event);
}

void CFontComboBox::complete(const QString& text)
{
    if (!typeAhead) {
        // The flag is set again so that a later edit without a key press, such as a paste by
        // mouse, is completed.
        typeAhead = true;
        return;
    }
    if (text.isEmpty()) return;
    const int i = findText(text, Qt::MatchStartsWith); // letter case ignored
    if (i < 0) return;
    const QString full = itemText(i);
    QLineEdit* edit = lineEdit();
    const int start = edit->cursorPosition();
    const QSignalBlocker block(edit);
    edit->setText(full);
    // The added part is selected backwards from the end, so the next key replaces it. For "Ari"
    // completed to "Arial" the selection is (5, -2), which leaves the cursor at 3. At equal length
    // only the letter case can have changed, and the cursor goes back to where it was.
    if (text.size() < full.size())
        edit->setSelection(int(full.size()), int(text.size() - full.size()));
    else
        edit->setCursorPosition(start);
}
