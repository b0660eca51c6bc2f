#pragma once

#include <QList>
#include <QString>
#include <functional>

// The results of the test-finished dialog.
enum TestOverResult : int
{
    TestOverEnd = 1,        // "结束(&E)"
    TestOverClosed = 2,     // Esc or the close box
    TestOverNextLesson = 4, // "下一课程(&N)"
    TestOverRestart = 1125, // "重新开始(&R)"
};

// What the test-finished dialog shows of a stopped run.
struct TestOverInfo
{
    bool isTest = false;         // category 8 or 9
    bool chineseText = false;    // wrong characters can be collected
    bool canGoNext = false;      // the course goes on and the text was finished
    QList<quint16> speedSamples; // one per second, the first 0
    int bestSpeed = 0;
    QString speedText;     // "%d 字符/分"
    QString accuracyText;  // "98.5 %"
    QString backspaceText; // "%u"
    quint32 wrongChineseCount = 0;
    bool codeUpperCase = false;
    QString wrongCharFolder; // where collected characters are saved, relative
    // The wrongly typed Chinese characters of the run, in text order.
    std::function<QString()> collectWrongChars;

    QString Caption() const
    {
        return isTest ? QStringLiteral("测试结束") : QStringLiteral("练习结束");
    }
    bool CanCollect() const { return chineseText && wrongChineseCount > 0; }
    bool CanRestart() const { return !isTest; }
    bool CanGoNext() const { return canGoNext; }
};
