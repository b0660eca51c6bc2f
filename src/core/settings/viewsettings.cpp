#include "viewsettings.h"

#include "common/programfolder.h"
#include "lessons/currentlesson.h"
#include "lessons/lessoncategory.h"
#include "profilestore.h"

using namespace Qt::StringLiterals;

namespace {

const QString InterFace = u"InterFace"_s;
const QString TestExercise = u"TestExercise"_s;
const QString ItemInfo = u"ItemInfo"_s;

bool hasKeyboard(const LessonCategory& category)
{
    return category.keyboardKind != KbNone;
}

} // namespace

QString ViewSettings::DefaultFontName()
{
    return u"宋体"_s;
}

QString ViewSettings::DefaultFileName()
{
    return StandardLessonCategories()[CatChiTest].folder + u"如何使用.txt"_s;
}

QString ViewSettings::DefaultPicturePath()
{
    return NativePath(u"BackPic.bmp"_s);
}

ViewSettings::ViewSettings() : pictureFilePath(DefaultPicturePath()) {}

void ViewSettings::Load(const ProfileStore& store)
{
    const ViewSettings def;
    auto getInt = [&](const QString& section, const char16_t* key, int ViewSettings::*value) {
        this->*value = store.GetProfileInt(section, QStringView(key), def.*value);
    };
    auto getBool = [&](const QString& section, const char16_t* key, bool ViewSettings::*value) {
        this->*value = store.GetProfileInt(section, QStringView(key), def.*value ? 1 : 0) != 0;
    };

    getInt(InterFace, u"CurrentLineBack", &ViewSettings::currentLineBack);
    getInt(InterFace, u"TextColor", &ViewSettings::textColor);
    getInt(InterFace, u"WrongTextColor", &ViewSettings::wrongTextColor);
    getInt(InterFace, u"BackColor", &ViewSettings::backColor);
    getInt(InterFace, u"WrongBackColor", &ViewSettings::wrongBackColor);
    getInt(InterFace, u"ViewFrameColor", &ViewSettings::viewFrameColor);
    getInt(InterFace, u"FocusCharBack", &ViewSettings::focusCharBack);
    getInt(InterFace, u"FocusCharTip", &ViewSettings::focusCharTip);
    getBool(InterFace, u"ShowCurrentLineBack", &ViewSettings::showCurrentLineBack);
    getInt(InterFace, u"BackgroundType", &ViewSettings::backgroundType);
    getInt(InterFace, u"CharExtra", &ViewSettings::charExtra);
    getInt(InterFace, u"RowExtra", &ViewSettings::rowExtra);
    getInt(InterFace, u"ParaExtra", &ViewSettings::paraExtra);
    getInt(InterFace, u"FontHeight", &ViewSettings::fontHeight);
    getBool(InterFace, u"FontBold", &ViewSettings::fontBold);
    getInt(InterFace, u"Top", &ViewSettings::top);
    getInt(InterFace, u"Bottom", &ViewSettings::bottom);
    getInt(InterFace, u"Left", &ViewSettings::left);
    getInt(InterFace, u"Right", &ViewSettings::right);
    getInt(InterFace, u"BITMODE", &ViewSettings::bitMode);
    getInt(InterFace, u"Opacity", &ViewSettings::opacity);
    paraExtra = rowExtra;
    pictureFilePath = store.GetProfileString(InterFace, u"PictureFilePath", def.pictureFilePath);
    chiFontName = store.GetProfileString(InterFace, u"ChiFontName", def.chiFontName);
    engFontName = store.GetProfileString(InterFace, u"EngFontName", def.engFontName);
    getInt(InterFace, u"LineCount", &ViewSettings::lineCount);
    getBool(InterFace, u"RightCharGray", &ViewSettings::rightCharGray);

    getInt(TestExercise, u"CodeType", &ViewSettings::codeType);
    getBool(TestExercise, u"AutoLoadLastFile", &ViewSettings::autoLoadLastFile);
    getBool(TestExercise, u"TestModeRandomPage", &ViewSettings::testModeRandomPage);
    getBool(TestExercise, u"SoundTip", &ViewSettings::soundTip);
    getInt(TestExercise, u"CurPage", &ViewSettings::curPage);
    getInt(TestExercise, u"CharOffset", &ViewSettings::charOffset);
    getBool(TestExercise, u"SaveCaretPos", &ViewSettings::saveCaretPos);
    getInt(TestExercise, u"NumKbType", &ViewSettings::numKbType);
    getBool(TestExercise, u"ShowZigenTip", &ViewSettings::showZigenTip);
    getBool(TestExercise, u"CodeUpperCase", &ViewSettings::codeUpperCase);

    fileName = store.GetProfileString(ItemInfo, u"FileName", def.fileName);
    // A hand-edited path that leads out of the lesson and user folders is
    // taken as missing.
    if (!CurrentLesson::IsConfined(fileName)) fileName = def.fileName;
    getInt(ItemInfo, u"EntryIndex", &ViewSettings::entryIndex);
    if (entryIndex < 0 || entryIndex >= CategoryCount) {
        // An unknown category falls back to the Chinese test folder, without a lesson.
        entryIndex = DefaultEntryIndex;
        fileName = StandardLessonCategories()[DefaultEntryIndex].folder;
    }

    for (LessonCategory& category : categories) {
        category.viewMode =
            store.GetProfileInt(category.key, u"ViewMode", category.defaultViewMode);
        if (hasKeyboard(category))
            category.showKeyboard = store.GetProfileInt(category.key, u"ShowKB", 1) != 0;
    }
}

bool ViewSettings::Save(ProfileStore& store) const
{
    // Every key goes into the document first; the file is written once.
    const ProfileStore::Batch batch(store);
    auto putInt = [&](const QString& section, const char16_t* key, int value) {
        store.WriteProfileInt(section, QStringView(key), value);
    };

    putInt(InterFace, u"ShowCurrentLineBack", showCurrentLineBack);
    putInt(InterFace, u"FocusCharTip", focusCharTip);
    putInt(InterFace, u"CurrentLineBack", currentLineBack);
    putInt(InterFace, u"TextColor", textColor);
    putInt(InterFace, u"WrongTextColor", wrongTextColor);
    putInt(InterFace, u"BackColor", backColor);
    putInt(InterFace, u"BackgroundType", backgroundType);
    putInt(InterFace, u"WrongBackColor", wrongBackColor);
    putInt(InterFace, u"ViewFrameColor", viewFrameColor);
    putInt(InterFace, u"FocusCharBack", focusCharBack);
    putInt(InterFace, u"CharExtra", charExtra);
    putInt(InterFace, u"RowExtra", rowExtra);
    putInt(InterFace, u"ParaExtra", rowExtra);
    putInt(InterFace, u"FontHeight", fontHeight);
    putInt(InterFace, u"FontBold", fontBold);
    putInt(InterFace, u"Top", top);
    putInt(InterFace, u"Bottom", bottom);
    putInt(InterFace, u"Left", left);
    putInt(InterFace, u"Right", right);
    putInt(InterFace, u"BITMODE", bitMode);
    putInt(InterFace, u"Opacity", opacity);
    store.WriteProfileString(InterFace, u"ChiFontName", chiFontName);
    store.WriteProfileString(InterFace, u"EngFontName", engFontName);
    store.WriteProfileString(InterFace, u"PictureFilePath", pictureFilePath);
    putInt(InterFace, u"LineCount", lineCount);
    putInt(InterFace, u"RightCharGray", rightCharGray);

    putInt(TestExercise, u"CodeType", codeType);
    putInt(TestExercise, u"AutoLoadLastFile", autoLoadLastFile);
    putInt(TestExercise, u"TestModeRandomPage", testModeRandomPage);
    putInt(TestExercise, u"SoundTip", soundTip);
    putInt(TestExercise, u"CurPage", curPage);
    putInt(TestExercise, u"CharOffset", charOffset);
    putInt(TestExercise, u"SaveCaretPos", saveCaretPos);
    putInt(TestExercise, u"NumKbType", numKbType);
    putInt(TestExercise, u"ShowZigenTip", showZigenTip);
    putInt(TestExercise, u"CodeUpperCase", codeUpperCase);

    store.WriteProfileString(ItemInfo, u"FileName", fileName);
    putInt(ItemInfo, u"EntryIndex", entryIndex);

    for (const LessonCategory& category : categories) {
        store.WriteProfileInt(category.key, u"ViewMode", category.viewMode);
        if (hasKeyboard(category))
            store.WriteProfileInt(category.key, u"ShowKB", category.showKeyboard ? 1 : 0);
    }
    return store.Save();
}
