#pragma once

// What bench_typing and bench_stats share: the Chinese test lessons of the
// program folder, and a typist who types one through TypingRun::TypeChar
// with the focus lookup of every keystroke, painting left out.
#include "lessons/lessoncategory.h"
#include "lessons/lessontext.h"
#include "typing/fixedcharmetrics.h"
#include "typing/typingrun.h"

#include <QDirIterator>
#include <QFile>
#include <QSize>
#include <QStringList>

// The Chinese lessons of Data/中文测试 in the program folder.
inline QStringList ChineseTestLessons()
{
    QStringList lessons;
    QDirIterator it(QStringLiteral(KEYWELL_APP_DIR "Data/中文测试"), {QStringLiteral("*.txt")},
                    QDir::Files);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString text, encoding;
        if (ReadLessonText(f, quint32(f.size()), false, text, encoding) &&
            TextLanguageOf(text) == TextLanguage::Chinese)
            lessons << text;
    }
    return lessons;
}

class ChineseTypist
{
public:
    explicit ChineseTypist(const CCodeDict& dict)
    {
        layoutMetrics.SetHeights(19, 19);
        run.Layout().SetMetrics(&layoutMetrics);
        run.Layout().MakeFonts(PageLayout::BothFonts);
        run.SetCategory(CatChiTest);
        run.SetDictionary(&dict);
        RunOptions options;
        options.testModeRandomPage = false; // start on the first page, type to the end
        run.SetOptions(options);
        run.ApplyViewMode(PageLayout::TwoBoxes, QSize(700, 450), KbNone);
    }

    bool Load(const QString& text)
    {
        if (!run.LoadText(text)) return false;
        (void)run.PlaceAfterLoad(false, 0, 0);
        return true;
    }

    // Types the loaded lesson to its end, handing every outcome to play:
    // every 23rd Chinese character is first mistyped and taken back, and one
    // second passes every two keystrokes. Returns the keystrokes.
    template <typename Play> quint64 TypeToEnd(Play&& play)
    {
        quint64 keystrokes = 0;
        const qsizetype length = run.TextLength();
        const CHARDATA* cells = run.Cells();
        for (qsizetype done = 0; done < length; ++done) {
            const char16_t target = cells[run.Caret()].target;
            if (done % 23 == 22 && IsChineseChar(target)) {
                play(run.TypeChar(u'x'));
                play(run.TypeBackspace());
                keystrokes += 2;
            }
            play(run.TypeChar(target));
            ++keystrokes;
            if (keystrokes % 2 == 0) play(run.OnSecondTick());
        }
        return keystrokes;
    }

    TypingRun& Run() { return run; }

private:
    FixedCharMetrics layoutMetrics{10, 19, 19};
    RunQueries queries;
    TypingRun run{&queries};
};
