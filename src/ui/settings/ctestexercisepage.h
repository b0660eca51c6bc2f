#pragma once

#include "settings/settingschange.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

// "测试与练习": the code type (Wubi 86, Wubi 98 or full pinyin), the keys of
// the number drill and the practice switches. A stored code type or keyboard
// outside its buttons sets no radio button, and is handed back unchanged
// unless one is chosen.
class CTestExercisePage final : public QWidget
{
    Q_OBJECT

public:
    explicit CTestExercisePage(QWidget* parent = nullptr);

    void SetValues(const PracticeSettings& values);
    PracticeSettings Values() const;

    QRadioButton* Wubi86() const { return wubi86; }
    QRadioButton* Wubi98() const { return wubi98; }
    QRadioButton* Pinyin() const { return pinyin; }
    QRadioButton* Keypad() const { return keypad; }
    QRadioButton* MainKeys() const { return mainKeys; }
    QCheckBox* SoundTip() const { return soundTip; }
    QCheckBox* AutoLoadLastFile() const { return autoLoad; }
    QCheckBox* TestModeRandomPage() const { return randomPage; }
    QCheckBox* SaveCaretPos() const { return saveCaret; }
    QCheckBox* CodeUpperCase() const { return upperCase; }

private:
    PracticeSettings given;
    QButtonGroup* codeGroup;
    QButtonGroup* keyboardGroup;
    QRadioButton* wubi86;
    QRadioButton* wubi98;
    QRadioButton* pinyin;
    QRadioButton* keypad;
    QRadioButton* mainKeys;
    QCheckBox* soundTip;
    QCheckBox* autoLoad;
    QCheckBox* randomPage;
    QCheckBox* saveCaret;
    QCheckBox* upperCase;
};
