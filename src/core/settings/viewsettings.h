#pragma once

#include "lessons/lessoncategory.h"

#include <QColor>
#include <QString>

class ProfileStore;

// A colour as settings files store it: 0x00BBGGRR, red in the lowest byte.
inline QColor ColorFromBgr(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

inline qint32 BgrFromColor(const QColor& c)
{
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The typing view's display and practice settings. Load fills them from the
// user's settings file once, when the view is created; Save writes them back
// when it goes. Values from the file reach the view unchanged, except the
// lesson category index. The per-category view mode and keyboard flag live
// in the lesson category table and are loaded and saved with these.
class ViewSettings final
{
public:
    enum FocusTip
    {
        FocusNone = 0,
        FocusInvert = 1,
        FocusUnderline = 2,
        FocusBlock = 3
    };
    enum Background
    {
        PlainColor = 0,
        Picture = 1
    };
    enum PictureMode
    {
        Tile = 0,
        Centre = 1,
        Stretch = 2
    };

    // InterFace
    qint32 currentLineBack = 12946778;
    qint32 textColor = 16777215;
    qint32 wrongTextColor = 16777215;
    qint32 backColor = 10841658;
    qint32 wrongBackColor = 255;
    qint32 viewFrameColor = 12632256;
    qint32 focusCharBack = 16777088;
    int focusCharTip = FocusBlock;
    bool showCurrentLineBack = true;
    int backgroundType = PlainColor;
    int charExtra = 0;
    int rowExtra = 10;
    int paraExtra = 10; // always rowExtra: the file's own value is not used
    int fontHeight = 14;
    bool fontBold = false;
    int top = 25;
    int bottom = 25;
    int left = 25;
    int right = 25;
    int bitMode = Tile;
    int opacity = 100;
    QString pictureFilePath; // default: program folder + "BackPic.bmp"
    QString chiFontName = DefaultFontName();
    QString engFontName = DefaultFontName();
    int lineCount = 5;
    bool rightCharGray = false;

    // TestExercise
    int codeType = 0;
    bool autoLoadLastFile = true;
    bool testModeRandomPage = true;
    bool soundTip = true;
    int curPage = 0;
    int charOffset = 0;
    bool saveCaretPos = true;
    int numKbType = 0;
    bool showZigenTip = true;
    bool codeUpperCase = true;

    // ItemInfo; a fileName outside the lesson and user folders reads as missing
    QString fileName = DefaultFileName();
    int entryIndex = DefaultEntryIndex;

    static constexpr int DefaultEntryIndex = 8;
    static QString DefaultFontName();
    static QString DefaultFileName();
    static QString DefaultPicturePath();

    ViewSettings();

    // Each category's view mode and keyboard switch (ViewMode, ShowKB) and,
    // for the wrong-character category, the learner's folder.
    LessonCategoryTable categories = StandardLessonCategories();

    // Reads every key with its default, and each category's ViewMode and
    // (for the categories with a keyboard) ShowKB into categories.
    // The course list is the caller's to load afterwards.
    void Load(const ProfileStore& store);
    // Writes every key, in the order a new file lists them, and the
    // category table's values, and saves the store: one write of the file
    // (with whatever else the store holds unsaved). The caller sets curPage
    // and charOffset first and saves the course list afterwards, so that a
    // crash between the two leaves a list that still starts at FileName.
    bool Save(ProfileStore& store) const;
};
