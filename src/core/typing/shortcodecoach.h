#pragma once

#include <QList>
#include <QString>

class CCodeDict;

// Watches what an input method composes and commits: counts the keys each
// commit took and, with a Wubi dictionary, says when a character or a word
// has a shorter code than the one typed ("国 简码 l", "经济 词组 xciy").
//
// The keys of a commit are the letters of the last composition shown before
// it and the key that committed it: a space or a number choosing a
// candidate, or the letter that completed a code, which the input method
// commits before it shows it (l g y i gives 国 with 国 composed as lgy).
// When the commit comes with a new composition, the key that started that
// one committed this and belongs to the next. A key typed again after a
// backspace in the composition is not counted: only the code that stood.
// Input methods may clear the composition just before they commit, so an
// empty composition keeps the letters for the commit that follows.
//
// The dictionary's code of a key is the shortest under which it comes
// first, typed with its letters and a space at most; a commit that took
// more keys than that went the long way.
class ShortCodeCoach final
{
public:
    // The dictionary of the code type; wubi turns the advice on.
    void SetDictionary(const CCodeDict* dict, bool wubi);

    // Each composition the input method shows without a commit.
    void Composing(const QString& preedit);
    // The composition was dropped, the lesson changed: what came before
    // no longer adds up with what comes next.
    void Reset();

    struct Commit
    {
        QString text;
        // 0: no composition came before it (punctuation, a key typed
        // directly), nothing is known of its keys.
        int keys = 0;
        // A single character typed with more keys than its code has.
        bool longWay = false;
        // "国 简码 l", "经济 词组 xciy"; empty when typed the short way.
        QString advice;
    };
    // Text committed; next is the composition that came with it, if any.
    Commit Committed(const QString& text, const QString& next = {});

    // The fewest keys a code is typed with: its letters and a space.
    static int KeysOf(const QString& code) { return int(code.size()) + 1; }

    // How many characters typed one by one may make up a word the advice
    // looks for.
    static constexpr int LongestWord = 4;

private:
    struct Typed
    {
        QString text;
        int keys = 0;
    };

    QString codeOf(const QString& key) const;
    static QString lettersOf(const QString& preedit);

    const CCodeDict* dict = nullptr;
    bool wubi = false;
    QString composition; // the letters of the last composition shown
    QList<Typed> recent; // single characters committed one after another
};
