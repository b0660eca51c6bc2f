#pragma once

#include <QDialog>

class CCodeDict;
class QLineEdit;
class QTextEdit;

// The Chinese characters a run got wrong, with the codes of the selection in
// the three dictionaries, saved as a lesson of the wrong-character category.
class CCollectDlg final : public QDialog
{
    Q_OBJECT

public:
    struct Dictionaries
    {
        const CCodeDict* wubi86 = nullptr;
        const CCodeDict* wubi98 = nullptr;
        const CCodeDict* pinyin = nullptr;
    };

    // Saving offers saveFolder (relative to the program folder, ending in '\').
    CCollectDlg(const QString& collected, const QString& saveFolder, bool codeUpperCase,
                const Dictionaries& dicts, QWidget* parent = nullptr);

    // "%Y-%m-%d %H;%M;%S.txt" of the given local time.
    static QString DefaultFileName(const QDateTime& now);
    // FF FE and the text in UTF-16LE, no terminator.
    static QByteArray FileBytes(const QString& text);

    QTextEdit* Editor() const { return edit; }
    QString CodeText(int dictionary) const;

private:
    void showCodes();
    void save();

    QString saveFolder;
    bool upperCase;
    Dictionaries dicts;
    QTextEdit* edit;
    QLineEdit* codes[3];
};
