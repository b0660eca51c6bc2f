#pragma once

#include "common/codetype.h"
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

// The practice options the settings sheet edits.
struct PracticeSettings
{
    CodeType codeType = CodeType::Wubi86;
    bool autoLoadLastFile = true;
    bool testModeRandomPage = true;
    bool soundTip = true;
    bool saveCaretPos = true;
    int numKbType = 0;
    bool codeUpperCase = true;

    bool operator==(const PracticeSettings&) const = default;
};

// The typing view's display and practice settings. Load fills them from the
// user's settings file once, when the view is created; Save writes them back
// when it goes. Values from the file reach the view unchanged, except the
// lesson category index. Each key is declared once, in viewsettings.cpp's
// table, which load, save and the comparison of looks all walk.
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

    // What the interface page edits: colours, fonts, spacing, the picture.
    struct Look
    {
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
        QString pictureFilePath = DefaultPicturePath();
        QString chiFontName = DefaultFontName();
        QString engFontName = DefaultFontName();
        bool rightCharGray = false;

        bool operator==(const Look&) const = default;
    };

    // Where the window stands: the lesson and the place in it, the lines a
    // page holds and whether the radical tip window is shown.
    struct Window
    {
        // A fileName outside the lesson and user folders reads as missing.
        QString fileName = DefaultFileName();
        int entryIndex = DefaultEntryIndex;
        int curPage = 0;
        int charOffset = 0;
        int lineCount = 5;
        bool showZigenTip = true;
        // The learner has typed in the guide: it no longer opens at its start.
        bool guideTyped = false;
    };

    // The class whose server the learner's runs also go to; none while the
    // database or the class name is empty. Never a password: libpq finds
    // that in ~/.pgpass or the file PGPASSFILE names.
    struct Classroom
    {
        QString host;
        int port = 5432;
        QString database;
        QString user;
        QString className;

        bool IsSet() const { return !database.isEmpty() && !className.isEmpty(); }
        bool operator==(const Classroom&) const = default;
    };

    Look look;
    PracticeSettings practice;
    Window window;
    Classroom classroom;
    // Each category's view mode and keyboard switch (ViewMode, ShowKB) and,
    // for the wrong-character category, the learner's folder.
    LessonCategoryTable categories = StandardLessonCategories();

    static constexpr int DefaultEntryIndex = CatChiTest;
    static QString DefaultFontName();
    static QString DefaultFileName();
    static QString DefaultPicturePath();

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

// How one look differs from another: new fonts are made only when a face,
// the size or the weight changed, and the lesson is laid out again when
// fonts, spacing or margins changed.
struct LookChange
{
    bool any = false;
    bool fonts = false;
    bool layout = false;
};
LookChange CompareLook(const ViewSettings::Look& current, const ViewSettings::Look& chosen);
