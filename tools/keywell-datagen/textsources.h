#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The texts the lesson library is made from, as their Debian packages ship
// them: fortune files of classical Chinese poems and prose, and Project
// Gutenberg's plain-text novels. Readers return the texts in file order,
// with the files' own markup (colour escapes, attributions, headers, line
// wrapping) taken off; they leave the characters as they are.

// One text: a poem, a passage or a paragraph, as lines.
struct SourceText
{
    QString title;  // a poem's title (empty for prose)
    QString author; // a poem's author, or the work an attribution names
    QString part;   // what an attribution adds after the work (a chapter)
    QStringList lines;
};

// A stretch that no lesson crosses: a chapter, a story, a whole collection.
struct SourceSection
{
    QString label;
    QList<SourceText> texts;
};

// The entries of a fortune file (between lines holding only '%'), without
// colour escapes, blank lines or the indentation of lines. False when the
// file cannot be read or holds no entry.
bool ReadFortunes(const QString& path, QList<QStringList>& entries);

// tang300 and song100: a title line ("《…》" after an optional "题目:") and
// an author line ("作者:" or "作者：", life dates dropped), then the poem.
QList<SourceText> TitledPoems(const QList<QStringList>& entries);

// The big mixed file: entries closed by an attribution "-- author《work》rest"
// or "-- work，rest"; entries without one are left out, and so are other
// lines beginning with "--" (chapter names).
struct Attribution
{
    QString author;
    QString work;
    QString part;
    QStringList lines;
};
QList<Attribution> AttributedEntries(const QList<QStringList>& entries);

// A Project Gutenberg novel: its chapters or stories as sections, their
// paragraphs as texts (wrapped lines joined; indented lines, as in verse
// and letters, kept as lines of their own). Everything before the first
// heading and from the end marker on is left out.
//   The Adventures of Tom Sawyer: headings "CHAPTER n" and "CONCLUSION".
//   The Adventures of Sherlock Holmes: "ADVENTURE n. TITLE" or "n. TITLE",
//   named by the contents list; the part numbers within a story are dropped.
bool ReadTomSawyer(const QString& path, QList<SourceSection>& sections);
bool ReadSherlockHolmes(const QString& path, QList<SourceSection>& sections);
