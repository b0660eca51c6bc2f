#pragma once

#include "settings/colorschemes.h"
#include "settings/viewsettings.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

class CFontComboBox;
class NumberEdit;
class ProfileStore;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

// A button that shows a colour and chooses another when pressed.
class ColourSwatch final : public QPushButton
{
    Q_OBJECT

public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    void SetColour(const QColor& c);
    QColor Colour() const { return colour; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour;
};

// "界面": fonts, spacing, margins, background, the seven colours with the
// colour schemes, the focus marking and the current-line band, with a
// sample of the typing view. It edits a copy of the view's settings; the
// scheme file is read when the page is first shown and written back when
// the page goes, whether the sheet ended with OK or not. A scheme file it
// refuses to read (a pipe, a device, one far too long) is told of and left
// as it is, unless a scheme is saved or deleted.
class CInterFacePage final : public QWidget
{
    Q_OBJECT

public:
    CInterFacePage(ProfileStore& store, const QString& schemeFile, QWidget* parent = nullptr);
    ~CInterFacePage() override;

    // The values to edit; viewWidth is the typing view's client width, used
    // to show a picture at the view's scale.
    void SetValues(const ViewSettings::Look& values, int viewWidth);
    const ViewSettings::Look& Values() const { return values; }
    bool Opened() const { return opened; }

    // Takes the controls' values, checking every number's range; false when
    // one was refused (its message was shown and it has the focus).
    bool ReadControls();
    // The sheet's OK: the controls' values, the chosen scheme's name and
    // the fixed-pitch flag; false when a value was refused.
    bool Accept();

    // How a colour is chosen; tests put their own chooser here.
    std::function<QColor(const QColor& initial, QWidget* parent)> chooseColour;

    // Where a test finds the controls.
    QComboBox* SchemeList() const { return schemeList; }
    QImage PreviewImage() const;
    ColourSwatch* Swatch(ColorScheme::Colour which) const { return swatches[which]; }

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void open();
    void showValues();
    void redraw();
    void readAndRedraw();
    void fillFontLists();
    void enablePictureControls();
    bool loadPicture(const QString& path);
    void schemeChosen(int index);
    void saveScheme();
    void deleteScheme();
    void swatchPressed(ColorScheme::Colour which);
    void choosePicture();
    void restoreDefaults();
    std::array<qint32, ColorScheme::ColourCount> colours() const;
    void setColours(const std::array<qint32, ColorScheme::ColourCount>& c);

    ProfileStore& store;
    QString schemeFile;
    ViewSettings::Look values;
    int viewWidth = 0;
    QString schemeName;
    bool fixedPitchOnly = false;
    bool opened = false;
    // The scheme file was not read (its message was shown); it is written
    // back only when a scheme was saved or deleted since.
    bool schemesRefused = false;
    bool schemesEdited = false;
    QImage picture;
    QList<ColorScheme> schemes;

    NumberEdit *charExtra, *rowExtra, *top, *left, *bottom, *right, *opacity;
    QCheckBox *fixedPitch, *bold, *currentLine, *rightGray;
    CFontComboBox *chiFont, *engFont;
    QComboBox *fontSize, *schemeList, *focusTip, *bitMode;
    QRadioButton *plain, *pictureBack;
    QPushButton *saveButton, *deleteButton, *pictureButton;
    QList<QWidget*> pictureControls;
    std::array<ColourSwatch*, ColorScheme::ColourCount> swatches{};
    QWidget* preview;
};
