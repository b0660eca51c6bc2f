#pragma once

#include "results/testoverinfo.h"
#include "typing/typinghost.h"
#include "typing/typingrun.h"

#include <QMap>
#include <QStringList>

// A host that records what the run asks of it and answers the dialogs as
// told.
class FakeHost : public TypingHost
{
public:
    int repaints = 0;
    int panelRepaints = 0;
    int sounds = 0;
    int pauseDialogs = 0;
    bool timerOn = false;
    bool pointerHidden = false;
    bool tipsRotating = true;
    QStringList messages;
    QMap<int, bool> buttons;
    KeyState keys;
    bool capsLock = false;

    int dialogResult = TestOverEnd;
    QList<TestOverInfo> dialogs;
    QString collectedInDialog;
    std::function<void()> duringPause;

    struct Record
    {
        QString type;
        RunResult result;
    };
    QList<Record> records;

    QStringList course; // lessons after the current one
    QStringList opened;
    std::function<bool(const QString&)> openLesson;
    int random = 0;

    void Repaint() override { ++repaints; }
    void RepaintInfoPanel() override { ++panelRepaints; }
    void HidePointer() override { pointerHidden = true; }
    void ShowPointer() override { pointerHidden = false; }
    void PlayErrorSound() override { ++sounds; }
    void ShowInformation(const QString& text) override { messages << text; }
    void EnableControlButton(int index, bool enabled) override { buttons[index] = enabled; }
    void SetTipRotation(bool on) override { tipsRotating = on; }
    void StartSecondTimer() override { timerOn = true; }
    void StopSecondTimer() override { timerOn = false; }
    KeyState KeyboardState() const override { return keys; }
    bool CapsLockOn() const override { return capsLock; }
    void RunPauseDialog() override
    {
        ++pauseDialogs;
        if (duringPause) duringPause();
    }
    int RunTestOverDialog(const TestOverInfo& info) override
    {
        dialogs << info;
        if (info.collectWrongChars) collectedInDialog = info.collectWrongChars();
        return dialogResult;
    }
    void RecordTest(const QString& type, const RunResult& result) override
    {
        records << Record{type, result};
    }
    bool IsLastLesson() const override { return course.isEmpty(); }
    QString GetNextLesson() override { return course.isEmpty() ? QString() : course.takeFirst(); }
    bool OpenLesson(const QString& path) override
    {
        opened << path;
        return openLesson ? openLesson(path) : false;
    }
    int RandomBetween(int low, int high) override { return qBound(low, random, high); }
};

class FakeClock : public WallClock
{
public:
    QDateTime now = QDateTime(QDate(2016, 5, 1), QTime(12, 30, 0));
    QDateTime Now() const override { return now; }
};
