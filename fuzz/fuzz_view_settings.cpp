// libFuzzer target: a user's settings file as the typing view takes it: the
// view settings read from it, the category and lesson they name, the spacing
// and margins laid out in the category's view mode, and the saved page and
// caret offset restored in a lesson. Values from the file are used without
// range checks, so any of them must lay out without undefined behaviour.
#include "fuzzinput.h"
#include "lessons/currentlesson.h"
#include "settings/profilestore.h"
#include "settings/viewsettings.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"
#include "typing/viewoptions.h"

#include <QByteArray>

using namespace Qt::StringLiterals;
using FuzzInput::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ProfileStore store;
    if (!store.SetFile(FuzzInput::WriteScratch(u"user.tcfg"_s, bytes))) return 0;
    ViewSettings settings;
    settings.Load(store);
    const CurrentLesson lesson =
        CurrentLesson::FromSettings(settings.window.entryIndex, settings.window.fileName);
    Check(lesson.category >= 0 && lesson.category < CategoryCount, "category");
    Check(CurrentLesson::IsConfined(lesson.file), "lesson outside");
    (void)ColorFromBgr(settings.look.backColor);

    FixedCharMetrics metrics(8, 16, 16);
    TypingRun run;
    run.SetOptions(RunOptionsFrom(settings));
    run.Layout().SetOptions(LayoutOptionsFrom(settings));
    run.Layout().SetMetrics(&metrics);
    run.Layout().MakeFonts(PageLayout::BothFonts);
    run.SetCategory(lesson.category);
    const LessonCategory& category = settings.categories[size_t(lesson.category)];
    const bool keyboard =
        category.keyboardKind != KbNone && category.showKeyboard != 0 && category.viewMode == 0;
    run.ApplyViewMode(category.viewMode, QSize(870, 430),
                      keyboard ? category.keyboardKind : KbNone);

    const QString text = u"青禾键苑 Keywell: the quick brown fox jumps over the lazy dog.\r\n"
                         u"先练准确，再练速度。\r\n"_s.repeated(6);
    if (!run.LoadText(text)) return 0;
    (void)run.PlaceAfterLoad(settings.practice.autoLoadLastFile, settings.window.curPage,
                             settings.window.charOffset);
    Check(run.CurrentPage() >= 0 && run.CurrentPage() < run.PageCount(), "page");
    Check(run.Caret() >= run.PageStart() && run.Caret() < run.PageEnd(), "caret");
    return 0;
}
