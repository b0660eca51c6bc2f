#pragma once

#include "lessoncategory.h"

#include <QString>

// The current lesson category and file as the settings keep them
// (ItemInfo/EntryIndex and ItemInfo/FileName). The file is relative to the
// program folder; a path ending in '\' is a folder and names no lesson.
struct CurrentLesson
{
    int category = CatChiTest;
    QString file = DefaultFile();

    // "Data\中文测试\如何使用.txt", what a new user starts with.
    static QString DefaultFile();

    // The stored values as the view takes them: a category index outside
    // 0..10 becomes the Chinese test, with its folder and no lesson.
    static CurrentLesson FromSettings(int entryIndex, const QString& fileName);

    // The Chinese test folder without a lesson (after an invalid category, or
    // when the Wubi version changed under a Wubi practice).
    static CurrentLesson ChineseTestFolder();

    // Whether a path read from a file (settings, course list) stays inside
    // the lesson folder "Data\" or a user's folder "Users\<name>\": relative,
    // with no ".." step. Empty (no lesson) counts as inside.
    static bool IsConfined(const QString& file);

    // Whether this is the guide a new user starts with.
    bool IsGuide() const { return file == DefaultFile(); }

    // Whether file names a lesson rather than nothing or a folder.
    bool NamesLesson() const { return !file.isEmpty() && !file.endsWith(u'\\'); }

    // The lesson's native path under the program folder; empty when no lesson.
    QString FullPath() const;
};
