/*
 * Edits the look of the typing view on a working copy, values, and shows it live in a preview.
 * showValues copies values into the controls, ReadControls copies them back, and redraw repaints
 * the swatches and the preview from values. Colours have no input control of their own, so they
 * live in values alone. The controls are filled when the page is first shown, not when it is
 * built, so much of the code depends on opened. Row i of schemeList stands for schemes[i], and
 * each change to one must be made to the other.
 */
#include "cinterfacepage.h"

#include "ccsdlg.h"
#include "cfontcombobox.h"
#include "common/loadimagefile.h"
#include "common/messagebox.h"
#include "interfacepreview.h"
#include "numberedit.h"
#include "settings/profilestore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Section = u"InterFace"_s;
const QString SchemeKey = u"ColorSolutionName"_s;
const QString FixedPitchKey = u"FixedPitchFontOnly"_s;
const QString DefaultScheme = u"方案1 - 宝石蓝底白字"_s;

const QStringList FontSizes = {u"8"_s,  u"9"_s,  u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"16"_s,
                               u"18"_s, u"20"_s, u"22"_s, u"24"_s, u"26"_s, u"28"_s, u"30"_s,
                               u"32"_s, u"34"_s, u"36"_s, u"48"_s, u"72"_s};

// The sample of the typing view, drawn from the page's values.
class Preview final : public QWidget
{
public:
    // The sample is drawn anew at each paint for the widget's current size, so a call to update is
    // enough to show changed values.
    explicit Preview(std::function<QImage(QSize)> draw, QWidget* parent)
        : QWidget(parent), draw(std::move(draw))
    {
        setMinimumSize(220, 110);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, draw(size()));
    }

private:
    std::function<QImage(QSize)> draw;
};

// The buddy link makes the label's mnemonic move the focus to the control.
QLabel* Buddy(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

ColourSwatch::ColourSwatch(QWidget* parent) : QPushButton(parent)
{
    setFixedSize(44, 20);
}

void ColourSwatch::SetColour(const QColor& c)
{
    colour = c;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    // The base class's painting is not called, so the focus has to be shown here, by the frame
    // colour and a second outer frame. On the 44 x 20 button the colour fills 40 x 16. An outline
    // drawn with drawRect reaches one pixel further right and down than its rectangle, hence the
    // -1.
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QRect r = rect().adjusted(2, 2, -2, -2);
    p.fillRect(r, colour);
    p.setPen(hasFocus() ? palette().highlight().color() : palette().dark().color());
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (hasFocus()) p.drawRect(rect().adjusted(0, 0, -1, -1));
}

CInterFacePage::CInterFacePage(ProfileStore& store, const QString& schemeFile, QWidget* parent)
    : QWidget(parent), store(store), schemeFile(schemeFile)
{
    // swatchPressed gets its colours through this function. A cancelled QColorDialog returns an
    // invalid colour, which swatchPressed ignores.
    chooseColour = [](const QColor& initial, QWidget* parent) {
        return QColorDialog::getColor(initial, parent);
    };
    // The name and the flag are only remembered here; open applies them once the scheme list
    // exists and the page is shown.
    schemeName = store.GetProfileString(Section, SchemeKey, DefaultScheme);
    fixedPitchOnly = store.GetProfileInt(Section, FixedPitchKey, 0) != 0;
    setAcceptDrops(true);

    // Fonts and spacing.
    auto* fonts = new QGridLayout;
    chiFont = new CFontComboBox(this);
    engFont = new CFontComboBox(this);
    fontSize = new QComboBox(this);
    fontSize->setEditable(true);
    fontSize->setInsertPolicy(QComboBox::NoInsert);
    fontSize->addItems(FontSizes);
    bold = new QCheckBox(u"粗体(&D)"_s, this);
    fixedPitch = new QCheckBox(u"只显示等宽字体(&V)"_s, this);
    charExtra = new NumberEdit(0, 10000, this);
    rowExtra = new NumberEdit(0, 10000, this);
    fonts->addWidget(Buddy(u"中文字体(&F):"_s, chiFont, this), 0, 0);
    fonts->addWidget(chiFont, 0, 1, 1, 3);
    fonts->addWidget(Buddy(u"英文字体(&E):"_s, engFont, this), 1, 0);
    fonts->addWidget(engFont, 1, 1, 1, 3);
    fonts->addWidget(Buddy(u"字号(&H):"_s, fontSize, this), 2, 0);
    fonts->addWidget(fontSize, 2, 1);
    fonts->addWidget(bold, 2, 2);
    fonts->addWidget(fixedPitch, 3, 0, 1, 2);
    fonts->addWidget(new QLabel(u"带粉色标记的为等宽字体"_s, this), 3, 2, 1, 2);
    fonts->addWidget(Buddy(u"字间距(&C):"_s, charExtra, this), 4, 0);
    fonts->addWidget(charExtra, 4, 1);
    fonts->addWidget(Buddy(u"行间距(&N):"_s, rowExtra, this), 4, 2);
    fonts->addWidget(rowExtra, 4, 3);
    fonts->setColumnStretch(1, 1);

    // Margins.
    auto* margins = new QGroupBox(u" 边距 "_s, this);
    auto* marginGrid = new QGridLayout(margins);
    top = new NumberEdit(5, 100, margins);
    left = new NumberEdit(5, 200, margins);
    bottom = new NumberEdit(5, 100, margins);
    right = new NumberEdit(5, 200, margins);
    marginGrid->addWidget(Buddy(u"上(&T):"_s, top, margins), 0, 0);
    marginGrid->addWidget(top, 0, 1);
    marginGrid->addWidget(Buddy(u"左(&L):"_s, left, margins), 0, 2);
    marginGrid->addWidget(left, 0, 3);
    marginGrid->addWidget(Buddy(u"下(&B):"_s, bottom, margins), 1, 0);
    marginGrid->addWidget(bottom, 1, 1);
    marginGrid->addWidget(Buddy(u"右(&R):"_s, right, margins), 1, 2);
    marginGrid->addWidget(right, 1, 3);

    // Marking.
    auto* marks = new QGridLayout;
    focusTip = new QComboBox(this);
    // The order of the entries matters: showValues and ReadControls use the index directly as
    // focusCharTip. The same holds for bitMode below.
    focusTip->addItems({u"无"_s, u"颜色反转"_s, u"下划线"_s, u"半透明"_s});
    currentLine = new QCheckBox(u"显示当前行背景(&K)"_s, this);
    rightGray = new QCheckBox(u"正确字符灰化(&J)"_s, this);
    marks->addWidget(Buddy(u"焦点字符提示(&W):"_s, focusTip, this), 0, 0);
    marks->addWidget(focusTip, 0, 1);
    marks->addWidget(currentLine, 1, 0, 1, 2);
    marks->addWidget(rightGray, 2, 0, 1, 2);

    // Colours and schemes.
    auto* colourBox = new QVBoxLayout;
    auto* schemeRow = new QHBoxLayout;
    schemeList = new QComboBox(this);
    saveButton = new QPushButton(u"保存方案(&S)"_s, this);
    deleteButton = new QPushButton(u"删除方案(&X)"_s, this);
    schemeRow->addWidget(Buddy(u"配色方案(&Z):"_s, schemeList, this));
    schemeRow->addWidget(schemeList, 1);
    colourBox->addLayout(schemeRow);
    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->addStretch();
    buttonsRow->addWidget(saveButton);
    buttonsRow->addWidget(deleteButton);
    colourBox->addLayout(buttonsRow);
    auto* swatchGrid = new QGridLayout;
    // The order here sets the place in the grid, while the enum value sets the place in swatches.
    // redraw goes through all ColourCount swatches, so every colour needs an entry.
    const std::array<std::pair<ColorScheme::Colour, QString>, ColorScheme::ColourCount> labels = {{
        {ColorScheme::Text, u"示例文字:"_s},
        {ColorScheme::WrongText, u"错字:"_s},
        {ColorScheme::WrongBack, u"错字背景:"_s},
        {ColorScheme::CurrentLineBack, u"当前行背景:"_s},
        {ColorScheme::ViewFrame, u"视图外框:"_s},
        {ColorScheme::Back, u"背景:"_s},
        {ColorScheme::FocusCharBack, u"焦点字符背景色(半透明下有效):"_s},
    }};
    for (int i = 0; i < int(labels.size()); ++i) {
        const auto [which, text] = labels[size_t(i)];
        auto* swatch = new ColourSwatch(this);
        swatch->setAccessibleName(text);
        swatches[which] = swatch;
        connect(swatch, &QPushButton::clicked, this, [this, which] { swatchPressed(which); });
        // The first six go two to a row: i = 3 lands in row 1 with its label in column 2 and its
        // swatch in column 3. The seventh takes row 3 alone, with its label across three columns.
        const int row = i < 6 ? i / 2 : 3, column = i < 6 ? (i % 2) * 2 : 0;
        swatchGrid->addWidget(new QLabel(text, this), row, column, 1, i < 6 ? 1 : 3,
                              Qt::AlignRight);
        swatchGrid->addWidget(swatch, row, i < 6 ? column + 1 : 3);
    }
    colourBox->addLayout(swatchGrid);

    // Background.
    auto* backKind = new QGroupBox(u" 背景使用: "_s, this);
    auto* kindRow = new QHBoxLayout(backKind);
    plain = new QRadioButton(u"单色(&G)"_s, backKind);
    pictureBack = new QRadioButton(u"图片(&P)"_s, backKind);
    kindRow->addWidget(plain);
    kindRow->addWidget(pictureBack);
    auto* pictureBox = new QGroupBox(u" 背景图片 "_s, this);
    auto* pictureGrid = new QGridLayout(pictureBox);
    pictureButton = new QPushButton(u"图片文件(&I)..."_s, pictureBox);
    bitMode = new QComboBox(pictureBox);
    bitMode->addItems({u"平铺"_s, u"居中"_s, u"拉伸"_s});
    opacity = new NumberEdit(0, 100, pictureBox);
    auto* modeLabel = Buddy(u"显示方式(&M):"_s, bitMode, pictureBox);
    auto* opacityLabel = Buddy(u"图片不透明度(&O):"_s, opacity, pictureBox);
    auto* percent = new QLabel(u"%"_s, pictureBox);
    pictureGrid->addWidget(pictureButton, 0, 0, 1, 2);
    pictureGrid->addWidget(modeLabel, 1, 0);
    pictureGrid->addWidget(bitMode, 1, 1);
    pictureGrid->addWidget(opacityLabel, 2, 0);
    auto* opacityRow = new QHBoxLayout;
    opacityRow->addWidget(opacity);
    opacityRow->addWidget(percent);
    opacityRow->addStretch();
    pictureGrid->addLayout(opacityRow, 2, 1);
    pictureGrid->addWidget(new QLabel(u"--- 背景色与图片进行半透明混合 ---"_s, pictureBox), 3, 0, 1,
                           2);
    // The labels are listed too, so they are greyed together with their controls.
    pictureControls = {pictureButton, modeLabel, bitMode, opacityLabel, opacity, percent};

    auto* previewBox = new QGroupBox(u" 界面预览 "_s, this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    // The function reads the page's members at the time of painting, so nothing has to be handed
    // to the preview when they change.
    preview = new Preview(
        [this](QSize size) { return DrawInterfacePreview(values, picture, viewWidth, size); },
        previewBox);
    preview->setAccessibleName(u"界面预览"_s);
    previewLayout->addWidget(preview);
    auto* restore = new QPushButton(u"恢复默认(&A)"_s, this);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addLayout(fonts);
    leftColumn->addWidget(margins);
    leftColumn->addLayout(marks);
    leftColumn->addWidget(backKind);
    leftColumn->addWidget(pictureBox);
    leftColumn->addStretch();
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(colourBox);
    rightColumn->addWidget(previewBox, 1);
    auto* restoreRow = new QHBoxLayout;
    restoreRow->addStretch();
    restoreRow->addWidget(restore);
    rightColumn->addLayout(restoreRow);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(leftColumn);
    columns->addLayout(rightColumn, 1);

    for (NumberEdit* e : {charExtra, rowExtra, opacity})
        connect(e, &NumberEdit::Edited, this, &CInterFacePage::readAndRedraw);
    for (CFontComboBox* box : {chiFont, engFont}) {
        // The font box connected its own completion to this signal in its constructor, so that
        // slot runs first and readAndRedraw sees the completed family name.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, &CInterFacePage::readAndRedraw);
        // activated comes from the learner's choice and not from setCurrentIndex, so filling or
        // selecting by code does not get here.
        connect(box, &QComboBox::activated, this, [this, box](int i) {
            (box == chiFont ? values.chiFontName : values.engFontName) = box->itemText(i);
            redraw();
        });
    }
    connect(fontSize, &QComboBox::activated, this, [this](int i) {
        values.fontHeight = fontSize->itemText(i).toInt();
        redraw();
    });
    connect(fontSize->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        values.fontHeight = text.toInt();
        redraw();
    });
    for (QCheckBox* box : {bold, currentLine})
        connect(box, &QCheckBox::clicked, this, &CInterFacePage::readAndRedraw);
    for (QComboBox* box : {focusTip, bitMode})
        connect(box, &QComboBox::activated, this, &CInterFacePage::readAndRedraw);
    connect(fixedPitch, &QCheckBox::clicked, this, [this] {
        // Refilling the lists selects the families again from values, so names just typed must be
        // read into values first.
        if (!ReadControls()) return;
        fillFontLists();
    });
    for (QRadioButton* b : {plain, pictureBack})
        connect(b, &QRadioButton::clicked, this, [this] {
            if (!ReadControls()) return;
            // ReadControls has already put the new background type into values. With a plain
            // background the loaded image is dropped, but the path stays in values, so switching
            // back loads the same picture again.
            if (values.backgroundType == ViewSettings::Picture)
                loadPicture(values.pictureFilePath);
            else
                picture = {};
            enablePictureControls();
            redraw();
        });
    connect(schemeList, &QComboBox::activated, this, &CInterFacePage::schemeChosen);
    connect(saveButton, &QPushButton::clicked, this, &CInterFacePage::saveScheme);
    connect(deleteButton, &QPushButton::clicked, this, &CInterFacePage::deleteScheme);
    connect(pictureButton, &QPushButton::clicked, this, &CInterFacePage::choosePicture);
    connect(restore, &QPushButton::clicked, this, &CInterFacePage::restoreDefaults);
}

// Writes the colour schemes when the page is destroyed, whichever way the sheet was closed, so
// saved and deleted schemes survive a Cancel. A page that was never opened holds an empty list,
// and writing that would wipe the learner's file. The warning has no parent because the page is
// going away.
CInterFacePage::~CInterFacePage()
{
    // A file that was not read is left as it is, unless the learner saved
    // or deleted a scheme since.
    if (!opened || (schemesRefused && !schemesEdited)) return;
    QString error;
    if (!WriteColorSchemeFile(schemeFile, schemes, &error))
        MessageBox::Warning(nullptr, u"无法保存配色方案文件 %1：%2"_s.arg(schemeFile, error));
}

void CInterFacePage::SetValues(const ViewSettings::Look& v, int width)
{
    values = v;
    viewWidth = width;
    // Before the first show the values are only kept; open puts them into the controls.
    if (opened) showValues();
}

void CInterFacePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A page can be shown many times as tabs change, but filling it again would add every scheme
    // to the list a second time.
    if (!opened) open();
}

void CInterFacePage::open()
{
    // Set before the work below, so that a show event during the warning at the end cannot start a
    // second fill.
    opened = true;
    if (values.backgroundType == ViewSettings::Picture) loadPicture(values.pictureFilePath);
    fixedPitch->setChecked(fixedPitchOnly);
    QString refused;
    // The built-in schemes come first, and the list box is filled in the same order, which makes a
    // row number valid as an index into schemes.
    schemes = BuiltInColorSchemes() + ReadColorSchemeFile(schemeFile, &refused);
    schemesRefused = !refused.isEmpty();
    for (const ColorScheme& s : std::as_const(schemes))
        schemeList->addItem(s.name);
    // Takes the first scheme whose name matches without regard to letter case. If there is none,
    // selected stays -1 and the box shows no scheme.
    int selected = -1;
    for (int i = 0; i < schemes.size() && selected < 0; ++i)
        if (schemes[i].name.compare(schemeName, Qt::CaseInsensitive) == 0) selected = i;
    // The selection has to be made before showValues, which enables the delete button according to
    // the current row.
    schemeList->setCurrentIndex(selected);
    showValues();
    if (schemesRefused) MessageBox::Warning(this, refused);
}

void CInterFacePage::fillFontLists()
{
    for (CFontComboBox* box : {chiFont, engFont}) {
        box->SetDrawInOwnFace(true);
        box->SetFixedPitchOnly(fixedPitch->isChecked());
        box->Fill();
    }
    // Fill leaves its box without a proper selection, so both families are chosen again from
    // values.
    chiFont->SelectName(values.chiFontName);
    engFont->SelectName(values.engFontName);
}

// Copies values into the controls and then repaints. setChecked and setCurrentIndex emit neither
// clicked nor activated, so the check boxes, radio buttons and combo boxes do not call their
// handlers while they are being filled.
void CInterFacePage::showValues()
{
    charExtra->SetValue(values.charExtra);
    rowExtra->SetValue(values.rowExtra);
    top->SetValue(values.top);
    left->SetValue(values.left);
    bottom->SetValue(values.bottom);
    right->SetValue(values.right);
    opacity->SetValue(values.opacity);
    fillFontLists();
    const int size = fontSize->findText(QString::number(values.fontHeight), Qt::MatchExactly);
    // A height missing from the list, such as 15, gives index -1, which empties the field; the
    // number is then put in as text.
    fontSize->setCurrentIndex(size);
    if (size < 0) fontSize->setEditText(QString::number(values.fontHeight));
    bold->setChecked(values.fontBold);
    currentLine->setChecked(values.showCurrentLineBack);
    rightGray->setChecked(values.rightCharGray);
    focusTip->setCurrentIndex(values.focusCharTip);
    bitMode->setCurrentIndex(values.bitMode);
    plain->setChecked(values.backgroundType == ViewSettings::PlainColor);
    pictureBack->setChecked(values.backgroundType == ViewSettings::Picture);
    enablePictureControls();
    deleteButton->setEnabled(schemeList->currentIndex() >= 0 &&
                             schemes[schemeList->currentIndex()].user);
    redraw();
}

void CInterFacePage::enablePictureControls()
{
    for (QWidget* w : std::as_const(pictureControls))
        w->setEnabled(values.backgroundType == ViewSettings::Picture);
}

// Reads into a copy and stores it only when all numbers are accepted, so a refused number leaves
// values untouched. The chain stops at the first refusal. Colours and the picture path are not
// read here; they come along with the copy. Before the page is opened the controls hold nothing of
// values, so the call succeeds without reading them.
bool CInterFacePage::ReadControls()
{
    if (!opened) return true;
    ViewSettings::Look v = values;
    const bool ok = charExtra->Read(0, 10000, v.charExtra) &&
                    rowExtra->Read(0, 10000, v.rowExtra) && top->Read(0, 100, v.top) &&
                    left->Read(0, 200, v.left) && bottom->Read(0, 100, v.bottom) &&
                    right->Read(0, 200, v.right) && opacity->Read(0, 100, v.opacity);
    if (!ok) return false;
    // The page has one field for line spacing, and paragraph spacing follows it.
    v.paraExtra = v.rowExtra;
    v.chiFontName = chiFont->currentText();
    v.engFontName = engFont->currentText();
    v.fontHeight = fontSize->currentText().toInt();
    v.fontBold = bold->isChecked();
    v.showCurrentLineBack = currentLine->isChecked();
    v.rightCharGray = rightGray->isChecked();
    v.focusCharTip = focusTip->currentIndex();
    v.bitMode = bitMode->currentIndex();
    if (plain->isChecked()) v.backgroundType = ViewSettings::PlainColor;
    if (pictureBack->isChecked()) v.backgroundType = ViewSettings::Picture;
    values = v;
    return true;
}

// Returns false when a number is refused, and the sheet then stays open. The order of the two
// checks matters little to a page never opened: it accepts and writes nothing, so the stored
// scheme name and font flag remain. With no scheme selected an empty name is written.
bool CInterFacePage::Accept()
{
    if (!ReadControls()) return false;
    if (!opened) return true;
    const int i = schemeList->currentIndex();
    store.WriteProfileString(Section, SchemeKey, i >= 0 ? schemes[i].name : QString());
    store.WriteProfileInt(Section, FixedPitchKey, fixedPitch->isChecked() ? 1 : 0);
    return true;
}

// Brings the swatches and the preview in line with values. It reads no controls, so callers that
// need typed input call ReadControls first.
void CInterFacePage::redraw()
{
    for (int i = 0; i < ColorScheme::ColourCount; ++i)
        swatches[size_t(i)]->SetColour(ColorFromBgr(colours()[size_t(i)]));
    preview->update();
}

void CInterFacePage::readAndRedraw()
{
    // While a number is refused, as can happen halfway through typing, the last good preview
    // stays.
    if (ReadControls()) redraw();
}

QImage CInterFacePage::PreviewImage() const
{
    return DrawInterfacePreview(values, picture, viewWidth, preview->size());
}

bool CInterFacePage::loadPicture(const QString& path)
{
    // The old image is replaced even when loading fails; picture is then null and the result is
    // false.
    picture = LoadImageFile(path);
    return !picture.isNull();
}

// Gathers the colours of values in the order a scheme stores them. setColours is the inverse, so a
// colour added to one must be added to the other.
std::array<qint32, ColorScheme::ColourCount> CInterFacePage::colours() const
{
    std::array<qint32, ColorScheme::ColourCount> c{};
    c[ColorScheme::WrongBack] = values.wrongBackColor;
    c[ColorScheme::FocusCharBack] = values.focusCharBack;
    c[ColorScheme::Back] = values.backColor;
    c[ColorScheme::Text] = values.textColor;
    c[ColorScheme::WrongText] = values.wrongTextColor;
    c[ColorScheme::CurrentLineBack] = values.currentLineBack;
    c[ColorScheme::ViewFrame] = values.viewFrameColor;
    return c;
}

void CInterFacePage::setColours(const std::array<qint32, ColorScheme::ColourCount>& c)
{
    values.wrongBackColor = c[ColorScheme::WrongBack];
    values.focusCharBack = c[ColorScheme::FocusCharBack];
    values.backColor = c[ColorScheme::Back];
    values.textColor = c[ColorScheme::Text];
    values.wrongTextColor = c[ColorScheme::WrongText];
    values.currentLineBack = c[ColorScheme::CurrentLineBack];
    values.viewFrameColor = c[ColorScheme::ViewFrame];
}

void CInterFacePage::schemeChosen(int index)
{
    // Controls are read first so that the redraw below also shows numbers typed before. Reading
    // them does not touch the colours, which the scheme then replaces.
    if (!ReadControls() || index < 0 || index >= schemes.size()) return;
    setColours(schemes[index].colours);
    deleteButton->setEnabled(schemes[index].user);
    redraw();
}

void CInterFacePage::swatchPressed(ColorScheme::Colour which)
{
    auto c = colours();
    const QColor chosen = chooseColour(ColorFromBgr(c[which]), this);
    // Cancelling, or picking the colour already in use, ends here, so the scheme stays selected.
    if (!chosen.isValid() || BgrFromColor(chosen) == c[which]) return;
    c[which] = BgrFromColor(chosen);
    setColours(c);
    // Setting the index by code does not emit activated, so schemeChosen does not run and the new
    // colour stays.
    schemeList->setCurrentIndex(-1); // no longer a named scheme
    deleteButton->setEnabled(false);
    redraw();
}

void CInterFacePage::saveScheme()
{
    CCsDlg dlg(ProposedSchemeName(schemes), schemes, this);
    if (dlg.exec() != QDialog::Accepted) return;
    int index = dlg.OverwriteIndex();
    // A new name gets an entry at the end of both lists: with 5 schemes present, the new one has
    // index 5. An overwritten scheme keeps its row.
    if (index < 0) {
        schemes.append(ColorScheme());
        schemeList->addItem(dlg.Name());
        index = int(schemes.size()) - 1;
    }
    // This makes the destructor write the file even if reading it was refused at the start.
    schemesEdited = true;
    schemeList->setCurrentIndex(index);
    // The reference is taken after the append, which can move the elements of the list.
    ColorScheme& s = schemes[index];
    s.name = dlg.Name();
    s.user = true;
    s.colours = colours();
    deleteButton->setEnabled(true);
}

void CInterFacePage::deleteScheme()
{
    if (!ReadControls()) return;
    const int index = schemeList->currentIndex();
    if (index < 0 || !schemes[index].user) return;
    // The scheme and its row are removed under the same index, which keeps the later rows in step.
    schemes.removeAt(index);
    schemesEdited = true;
    schemeList->removeItem(index);
    // The size passed is the one after removal. The combo box may pick a row itself when one is
    // removed, so the selection is set explicitly. A result of -1 selects nothing and leaves the
    // colours as they are.
    const int next = SelectionAfterRemoval(index, int(schemes.size()));
    schemeList->setCurrentIndex(next);
    if (next >= 0) setColours(schemes[next].colours);
    deleteButton->setEnabled(next >= 0 && schemes[next].user);
    redraw();
}

void CInterFacePage::choosePicture()
{
    MessageBox::FileRequest request;
    request.caption = u"图片文件"_s;
    request.directory = values.pictureFilePath;
    request.filter = PictureFilter();
    const QString path = MessageBox::OpenFile(this, request);
    // An empty path means the file dialog was cancelled, and the current picture stays.
    if (path.isEmpty()) return;
    values.pictureFilePath = path;
    if (!loadPicture(path)) MessageBox::Information(this, u"打开图像文件失败。"_s);
    redraw();
}

void CInterFacePage::dragEnterEvent(QDragEnterEvent* event)
{
    // Any dragged URL is let in at this point; whether it is a local file that loads as an image
    // is decided on the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CInterFacePage::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped files is looked at, and it must be a local one.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    if (loadPicture(path)) {
        values.pictureFilePath = path;
        // A dropped picture also switches the background to pictures, so showValues checks that
        // radio button and enables the picture controls.
        values.backgroundType = ViewSettings::Picture;
        showValues();
    } else {
        MessageBox::Information(this, u"打开图像文件失败。"_s);
        redraw();
    }
}

// Resets fonts, spacing, margins and marking after a question whose default answer is No. Colours,
// the chosen scheme and the background settings are left alone. The change goes into values and
// the controls, not into the profile store.
void CInterFacePage::restoreDefaults()
{
    if (MessageBox::Current().Show(this, QMessageBox::Warning, u"确定要将设置恢复为默认值吗？"_s,
                                   QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No) != QMessageBox::Yes)
        return;
    values.charExtra = 0;
    values.rowExtra = values.paraExtra = 10;
    values.top = values.bottom = values.left = values.right = 25;
    values.fontHeight = 14;
    values.fontBold = false;
    values.showCurrentLineBack = true;
    values.focusCharTip = ViewSettings::FocusBlock;
    values.rightCharGray = false;
    values.chiFontName = values.engFontName = u"宋体"_s;
    showValues();
    charExtra->setFocus();
}
