/*
 * Converts between characters and their hexadecimal codes as the user types, and looks the
 * characters up in three dictionaries. The string members mirror the edit fields: ReadFields
 * copies the fields into them, WriteFields copies them back. An edit of the characters goes
 * straight to Refresh, which works out the codes; an edit of a hexadecimal field first turns into
 * characters and then takes the same path. The source member names the field being typed in, so
 * that Refresh leaves its text alone.
 */
#include "cchamadlg.h"

#include "chama/hexconvert.h"
#include "chamaicon.h"
#include "common/bringtofront.h"
#include "common/caboutbox.h"
#include "common/designcolours.h"
#include "common/messagebox.h"
#include "common/programfolder.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Horizontal dialog units of the dialog font, as Windows measures them.
int dialogUnitsX(const QFont& font, int units)
{
    // The average width of the 52 letters, rounded, is the base unit, and four dialog units make
    // one base. A total advance of 364 gives (14 + 1) / 2 = 7, so 46 units become (46 * 7 + 2) / 4
    // = 81 pixels.
    const QFontMetrics fm(font);
    const int base =
        (fm.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s) / 26 + 1) /
        2;
    return (units * base + 2) / 4;
}

// Eight vertical units make one font height, rounded to the nearest pixel: 26 units at a height of
// 16 give 52.
int dialogUnitsY(const QFont& font, int units)
{
    return (units * QFontMetrics(font).height() + 4) / 8;
}

// The field has no parent yet; it gets one when it is added to the group box's layout.
QLineEdit* codeField(const QFont& font, int width, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setFont(font);
    // Blue on a white field, or on a grey one that cannot be edited, whatever
    // the desktop's palette.
    SetDesignColours(edit, QPalette::Base, readOnly ? QColor(240, 240, 240) : QColor(Qt::white),
                     QColor(0, 0, 255));
    edit->setReadOnly(readOnly);
    edit->setFixedWidth(width);
    return edit;
}

// Writing a field only when its text differs keeps the caret of the field
// the user is typing in.
void writeField(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}

// The whole text is the key, so several characters find a code only when the dictionary holds them
// as one entry. Empty text and a missing entry both give an empty string.
QString lookUp(const CCodeDict& dict, const QString& text)
{
    if (text.isEmpty()) return {};
    const DT* entry = dict.Find(text);
    return entry ? entry->Value().toString().toUpper() : QString();
}

} // namespace

CChamaDlg::CChamaDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(u"编码查询"_s);
    setWindowIcon(ChamaIcon());
    const QFont dialogFont(u"宋体"_s, 10);
    setFont(dialogFont);

    const QFont codeFont(u"FixedSys"_s, 12);
    const int narrow = dialogUnitsX(dialogFont, 46);
    const int wide = dialogUnitsX(dialogFont, 164);
    wubi86Edit = codeField(codeFont, narrow, true);
    wubi98Edit = codeField(codeFont, narrow, true);
    pinyinEdit = codeField(codeFont, wide, true);
    ansiEdit = codeField(codeFont, wide, false);
    unicodeEdit = codeField(codeFont, wide, false);
    utf8Edit = codeField(codeFont, wide, false);
    wubi86Edit->setObjectName(u"wubi86"_s);
    wubi98Edit->setObjectName(u"wubi98"_s);
    pinyinEdit->setObjectName(u"pinyin"_s);
    ansiEdit->setObjectName(u"ansi"_s);
    unicodeEdit->setObjectName(u"unicode"_s);
    utf8Edit->setObjectName(u"utf8"_s);

    charactersEdit = new QLineEdit;
    charactersEdit->setObjectName(u"characters"_s);
    charactersEdit->setFont(QFont(u"宋体"_s, 30));
    charactersEdit->setFixedWidth(wide);
    charactersEdit->setMinimumHeight(dialogUnitsY(dialogFont, 26));

    auto* codes = new QGroupBox(u" 编码 "_s);
    auto* codeGrid = new QGridLayout(codes);
    const auto addRow = [codeGrid](int row, const QString& caption, QLineEdit* edit) {
        auto* label = new QLabel(caption);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The buddy receives the focus when the caption's mnemonic is pressed, for example Alt+A
        // for the ANSI field.
        label->setBuddy(edit);
        codeGrid->addWidget(label, row, 0);
        codeGrid->addWidget(edit, row, 1, Qt::AlignLeft);
    };
    addRow(0, u"五笔86版:"_s, wubi86Edit);
    addRow(1, u"五笔98版:"_s, wubi98Edit);
    addRow(2, u"全拼:"_s, pinyinEdit);
    addRow(3, u"&ANSI:"_s, ansiEdit);
    addRow(4, u"&UNICODE:"_s, unicodeEdit);
    addRow(5, u"UT&F-8:"_s, utf8Edit);

    auto* input = new QGroupBox;
    auto* inputGrid = new QGridLayout(input);
    auto* charactersLabel = new QLabel(u"字符(&C):"_s);
    charactersLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    charactersLabel->setBuddy(charactersEdit);
    inputGrid->addWidget(charactersLabel, 0, 0);
    inputGrid->addWidget(charactersEdit, 0, 1, Qt::AlignLeft);
    // Both boxes keep their labels in one column of the same width.
    int labelWidth = charactersLabel->sizeHint().width();
    for (int row = 0; row < codeGrid->rowCount(); ++row)
        labelWidth = std::max(labelWidth, codeGrid->itemAtPosition(row, 0)->sizeHint().width());
    codeGrid->setColumnMinimumWidth(0, labelWidth);
    inputGrid->setColumnMinimumWidth(0, labelWidth);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(codes);
    layout->addWidget(input);
    // Holds the dialog at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports only the user's typing, not setText. With textChanged, the writes in
    // WriteFields would call these handlers again and change source in the middle of an update.
    connect(charactersEdit, &QLineEdit::textEdited, this, &CChamaDlg::OnCharactersEdited);
    connect(ansiEdit, &QLineEdit::textEdited, this, [this] { OnHexEdited(Source::Ansi); });
    connect(unicodeEdit, &QLineEdit::textEdited, this, [this] { OnHexEdited(Source::Unicode); });
    connect(utf8Edit, &QLineEdit::textEdited, this, [this] { OnHexEdited(Source::Utf8); });

    // The window menu stands in for the system menu's own items: the right
    // mouse button on the dialog, or Alt+Space, opens it.
    windowMenu = new QMenu(this);
    windowMenu->addAction(u"关于 Chama(&A)..."_s, this, &CChamaDlg::ShowAbout);
    auto* menuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { windowMenu->popup(mapToGlobal(QPoint(0, 0))); });

    charactersEdit->setFocus();
}

bool CChamaDlg::LoadDictionaries()
{
    bool ok = wubi86Dict.Load(NativePath(u"winwb86U.dat"_s));
    // Load stands to the left of && so that it runs even after an earlier failure; the other way
    // round, one bad file would leave the later dictionaries unloaded.
    ok = wubi98Dict.Load(NativePath(u"winwb98U.dat"_s)) && ok;
    ok = pinyinDict.Load(NativePath(u"winqpU.dat"_s)) && ok;
    if (!ok) MessageBox::Plain(this, u"加载编码文件失败。"_s);
    return ok;
}

void CChamaDlg::BringForward(const QString& activationToken)
{
    show();
    BringToFront(this, activationToken);
}

// exec keeps the call here until the box is closed, so the box can live on the stack.
void CChamaDlg::ShowAbout()
{
    CAboutBox about(u"关于 Chama"_s, ChamaIcon(), u"Chama 1.0 版"_s, this);
    about.exec();
}

// A right click in a line edit opens that field's own menu and does not arrive here.
void CChamaDlg::contextMenuEvent(QContextMenuEvent* event)
{
    windowMenu->popup(event->globalPos());
}

void CChamaDlg::OnCharactersEdited()
{
    // With no hexadecimal source, Refresh rewrites all three of those fields.
    source = Source::None;
    Refresh();
}

// Typing the GBK bytes of 中 in the ANSI field puts 中 into characters; Refresh then derives the
// Unicode and UTF-8 fields and the dictionary codes from it.
void CChamaDlg::OnHexEdited(Source field)
{
    source = field;
    ReadFields();
    switch (field) {
    case Source::Ansi:
        characters = AnsiHexToText(ansi);
        break;
    case Source::Unicode:
        characters = UnicodeHexToText(unicode);
        break;
    case Source::Utf8:
        characters = Utf8HexToText(utf8);
        break;
    case Source::None:
        break;
    }
    // The new characters must be in their field before Refresh, which begins by reading the fields
    // and would otherwise go on with the old text.
    WriteFields();
    Refresh();
}

void CChamaDlg::Refresh()
{
    ReadFields();
    wubi86.clear();
    wubi98.clear();
    pinyin.clear();
    // The field being typed in keeps its text as it stands; rewriting it from the characters could
    // alter a half-entered code under the caret.
    if (source != Source::Ansi) ansi = TextToAnsiHex(characters);
    if (source != Source::Unicode) unicode = TextToUnicodeHex(characters);
    if (source != Source::Utf8) utf8 = TextToUtf8Hex(characters);
    wubi86 = lookUp(wubi86Dict, characters);
    wubi98 = lookUp(wubi98Dict, characters);
    pinyin = lookUp(pinyinDict, characters);
    WriteFields();
}

// The fields are the master copy: whatever the members held before is overwritten, so a result not
// yet written out is lost here.
void CChamaDlg::ReadFields()
{
    characters = charactersEdit->text();
    wubi86 = wubi86Edit->text();
    wubi98 = wubi98Edit->text();
    pinyin = pinyinEdit->text();
    ansi = ansiEdit->text();
    unicode = unicodeEdit->text();
    utf8 = utf8Edit->text();
}

// Fields whose text has not changed are skipped by writeField, which keeps the caret in the one
// being edited.
void CChamaDlg::WriteFields()
{
    writeField(charactersEdit, characters);
    writeField(wubi86Edit, wubi86);
    writeField(wubi98Edit, wubi98);
    writeField(pinyinEdit, pinyin);
    writeField(ansiEdit, ansi);
    writeField(unicodeEdit, unicode);
    writeField(utf8Edit, utf8);
}
