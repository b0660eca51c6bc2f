#include "viewsettings.h"

#include "common/programfolder.h"
#include "lessons/currentlesson.h"
#include "lessons/lessoncategory.h"
#include "profilestore.h"

#include <QStringView>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView InterFace = u"InterFace";
constexpr QStringView TestExercise = u"TestExercise";
constexpr QStringView ItemInfo = u"ItemInfo";
constexpr QStringView ClassSection = u"Class";

using Look = ViewSettings::Look;
using Window = ViewSettings::Window;

// What a changed value asks of the view.
enum class Effect
{
    None,       // not a look value
    Appearance, // a repaint
    Layout,     // the lesson laid out again
    Fonts,      // new fonts, then a layout
};

// One key of the settings file: its section and name, the group and member
// that hold its value (the member's initializer is the default), and what a
// change to it means. A key that is only written mirrors another member; a
// key written only once set stays out of the files that never needed it.
template <typename Group, typename T> struct Key
{
    using GroupType = Group;
    QStringView section;
    QStringView name;
    Group ViewSettings::*group;
    T Group::*member;
    Effect effect = Effect::None;
    bool writtenOnly = false;
    bool writtenOnceSet = false;
};

// Spelled out for compilers without deduction for aggregates.
template <typename Group, typename T, typename... Flags>
Key(QStringView, QStringView, Group ViewSettings::*, T Group::*, Flags...) -> Key<Group, T>;

// Every key, in the order a new file lists them. Load, save and CompareLook
// walk this one list.
template <typename Visit> void ForEachKey(Visit&& visit)
{
    constexpr auto look = &ViewSettings::look;
    constexpr auto practice = &ViewSettings::practice;
    constexpr auto window = &ViewSettings::window;
    constexpr auto classroom = &ViewSettings::classroom;
    using C = ViewSettings::Classroom;
    using E = Effect;
    visit(Key{InterFace, u"ShowCurrentLineBack", look, &Look::showCurrentLineBack, E::Appearance});
    visit(Key{InterFace, u"FocusCharTip", look, &Look::focusCharTip, E::Appearance});
    visit(Key{InterFace, u"CurrentLineBack", look, &Look::currentLineBack, E::Appearance});
    visit(Key{InterFace, u"TextColor", look, &Look::textColor, E::Appearance});
    visit(Key{InterFace, u"WrongTextColor", look, &Look::wrongTextColor, E::Appearance});
    visit(Key{InterFace, u"BackColor", look, &Look::backColor, E::Appearance});
    visit(Key{InterFace, u"BackgroundType", look, &Look::backgroundType, E::Appearance});
    visit(Key{InterFace, u"WrongBackColor", look, &Look::wrongBackColor, E::Appearance});
    visit(Key{InterFace, u"ViewFrameColor", look, &Look::viewFrameColor, E::Appearance});
    visit(Key{InterFace, u"FocusCharBack", look, &Look::focusCharBack, E::Appearance});
    visit(Key{InterFace, u"CharExtra", look, &Look::charExtra, E::Layout});
    visit(Key{InterFace, u"RowExtra", look, &Look::rowExtra, E::Layout});
    // Paragraphs are spaced as rows; the file's own ParaExtra is not read.
    visit(Key{InterFace, u"ParaExtra", look, &Look::rowExtra, E::Layout, true});
    visit(Key{InterFace, u"FontHeight", look, &Look::fontHeight, E::Fonts});
    visit(Key{InterFace, u"FontBold", look, &Look::fontBold, E::Fonts});
    visit(Key{InterFace, u"Top", look, &Look::top, E::Layout});
    visit(Key{InterFace, u"Bottom", look, &Look::bottom, E::Layout});
    visit(Key{InterFace, u"Left", look, &Look::left, E::Layout});
    visit(Key{InterFace, u"Right", look, &Look::right, E::Layout});
    visit(Key{InterFace, u"BITMODE", look, &Look::bitMode, E::Appearance});
    visit(Key{InterFace, u"Opacity", look, &Look::opacity, E::Appearance});
    visit(Key{InterFace, u"ChiFontName", look, &Look::chiFontName, E::Fonts});
    visit(Key{InterFace, u"EngFontName", look, &Look::engFontName, E::Fonts});
    visit(Key{InterFace, u"PictureFilePath", look, &Look::pictureFilePath, E::Appearance});
    visit(Key{InterFace, u"LineCount", window, &Window::lineCount});
    visit(Key{InterFace, u"RightCharGray", look, &Look::rightCharGray, E::Appearance});

    visit(Key{TestExercise, u"CodeType", practice, &PracticeSettings::codeType});
    visit(Key{TestExercise, u"AutoLoadLastFile", practice, &PracticeSettings::autoLoadLastFile});
    visit(
        Key{TestExercise, u"TestModeRandomPage", practice, &PracticeSettings::testModeRandomPage});
    visit(Key{TestExercise, u"SoundTip", practice, &PracticeSettings::soundTip});
    visit(Key{TestExercise, u"CurPage", window, &Window::curPage});
    visit(Key{TestExercise, u"CharOffset", window, &Window::charOffset});
    visit(Key{TestExercise, u"SaveCaretPos", practice, &PracticeSettings::saveCaretPos});
    visit(Key{TestExercise, u"NumKbType", practice, &PracticeSettings::numKbType});
    visit(Key{TestExercise, u"ShowZigenTip", window, &Window::showZigenTip});
    visit(Key{TestExercise, u"CodeUpperCase", practice, &PracticeSettings::codeUpperCase});

    visit(Key{ItemInfo, u"FileName", window, &Window::fileName});
    visit(Key{ItemInfo, u"EntryIndex", window, &Window::entryIndex});
    visit(Key{ItemInfo, u"GuideTyped", window, &Window::guideTyped, Effect::None, false, true});

    // Only a learner who joined a class has these in the file.
    visit(Key{ClassSection, u"Host", classroom, &C::host, E::None, false, true});
    visit(Key{ClassSection, u"Port", classroom, &C::port, E::None, false, true});
    visit(Key{ClassSection, u"Database", classroom, &C::database, E::None, false, true});
    visit(Key{ClassSection, u"User", classroom, &C::user, E::None, false, true});
    visit(Key{ClassSection, u"ClassName", classroom, &C::className, E::None, false, true});
}

template <typename K> auto& ValueOf(ViewSettings& s, const K& key)
{
    return s.*key.group.*key.member;
}

template <typename K> const auto& ValueOf(const ViewSettings& s, const K& key)
{
    return s.*key.group.*key.member;
}

// How each kind of value is read and written; bools and code types are
// numbers in the file.
int Read(const ProfileStore& store, QStringView section, QStringView key, int def)
{
    return store.GetProfileInt(section, key, def);
}

bool Read(const ProfileStore& store, QStringView section, QStringView key, bool def)
{
    return store.GetProfileInt(section, key, def ? 1 : 0) != 0;
}

CodeType Read(const ProfileStore& store, QStringView section, QStringView key, CodeType def)
{
    return CodeType(store.GetProfileInt(section, key, int(def)));
}

QString Read(const ProfileStore& store, QStringView section, QStringView key, const QString& def)
{
    return store.GetProfileString(section, key, def);
}

void Write(ProfileStore& store, QStringView section, QStringView key, int value)
{
    store.WriteProfileInt(section, key, value);
}

void Write(ProfileStore& store, QStringView section, QStringView key, bool value)
{
    store.WriteProfileInt(section, key, value ? 1 : 0);
}

void Write(ProfileStore& store, QStringView section, QStringView key, CodeType value)
{
    store.WriteProfileInt(section, key, int(value));
}

void Write(ProfileStore& store, QStringView section, QStringView key, const QString& value)
{
    store.WriteProfileString(section, key, value);
}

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

void ViewSettings::Load(const ProfileStore& store)
{
    const ViewSettings def;
    ForEachKey([&](const auto& key) {
        if (!key.writtenOnly)
            ValueOf(*this, key) = Read(store, key.section, key.name, ValueOf(def, key));
    });
    look.paraExtra = look.rowExtra;

    // A hand-edited path that leads out of the lesson and user folders is
    // taken as missing.
    if (!CurrentLesson::IsConfined(window.fileName)) window.fileName = def.window.fileName;
    if (window.entryIndex < 0 || window.entryIndex >= CategoryCount) {
        // An unknown category falls back to the Chinese test folder, without a lesson.
        window.entryIndex = DefaultEntryIndex;
        window.fileName = StandardLessonCategories()[DefaultEntryIndex].folder;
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
    const ViewSettings def;
    ForEachKey([&](const auto& key) {
        // Back to its default, such a key is still written over a value the
        // file holds: a learner who left a class stays out of it.
        if (key.writtenOnceSet && ValueOf(*this, key) == ValueOf(def, key) &&
            Read(store, key.section, key.name, ValueOf(def, key)) == ValueOf(def, key))
            return;
        Write(store, key.section, key.name, ValueOf(*this, key));
    });
    for (const LessonCategory& category : categories) {
        store.WriteProfileInt(category.key, u"ViewMode", category.viewMode);
        if (hasKeyboard(category))
            store.WriteProfileInt(category.key, u"ShowKB", category.showKeyboard ? 1 : 0);
    }
    return store.Save();
}

LookChange CompareLook(const ViewSettings::Look& current, const ViewSettings::Look& chosen)
{
    LookChange change;
    ForEachKey([&](const auto& key) {
        using K = std::decay_t<decltype(key)>;
        if constexpr (std::is_same_v<typename K::GroupType, Look>) {
            if (current.*key.member == chosen.*key.member) return;
            change.any = true;
            change.layout = change.layout || key.effect != Effect::Appearance;
            change.fonts = change.fonts || key.effect == Effect::Fonts;
        }
    });
    return change;
}
