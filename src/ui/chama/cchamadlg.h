#pragma once

#include "dict/ccodedict.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QMenu;

// The code lookup dialog: characters with their Wubi 86, Wubi 98 and pinyin
// codes and their GBK, UTF-16 and UTF-8 bytes, editable from either side.
class CChamaDlg final : public QDialog
{
    Q_OBJECT

public:
    // The hexadecimal field being edited; None while the characters are.
    enum class Source
    {
        None,
        Ansi,
        Unicode,
        Utf8
    };

    explicit CChamaDlg(QWidget* parent = nullptr);

    // Loads the three dictionaries from the program folder and tells the
    // user when any of them failed; the dialog works without it.
    bool LoadDictionaries();

    // Shows the dialog in front, restored when it was minimised; the token
    // is a second start's, for Wayland (see BringToFront).
    void BringForward(const QString& activationToken = {});

    void ShowAbout();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnCharactersEdited();
    void OnHexEdited(Source field);
    void Refresh();
    void ReadFields();
    void WriteFields();

    CCodeDict wubi86Dict;
    CCodeDict wubi98Dict;
    CCodeDict pinyinDict;

    QString characters;
    QString wubi86;
    QString wubi98;
    QString pinyin;
    QString ansi;
    QString unicode;
    QString utf8;
    Source source = Source::None;

    QLineEdit* wubi86Edit;
    QLineEdit* wubi98Edit;
    QLineEdit* pinyinEdit;
    QLineEdit* ansiEdit;
    QLineEdit* unicodeEdit;
    QLineEdit* utf8Edit;
    QLineEdit* charactersEdit;
    QMenu* windowMenu;
};
