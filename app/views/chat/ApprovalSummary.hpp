#pragma once

#include <QList>
#include <QString>

// How an approval card shows what the agent wants to run, so that the text
// cannot hide part of itself: characters that draw nothing or reorder the
// line (controls, bidi marks and overrides, zero-width and other format
// characters, unusual spaces, line separators) and long runs of blank lines
// or blanks are each replaced by a visible marker.
namespace zoetra::approvalSummary {

/// One piece of the shown text: the summary's own text, or a marker that
/// stands for what would not show ("⟨U+202E⟩", "⟨12 blank lines⟩", "⟨40 blanks⟩").
struct Piece {
    QString text;
    bool marker = false;

    friend bool operator==(const Piece&, const Piece&) = default;
};

/// A run of at least this many blank lines (empty, or blanks only) shows as one marker line.
inline constexpr int blankLineRun = 2;
/// A run of at least this many spaces and tabs inside a line shows as one marker.
inline constexpr int blankRun = 8;

/// The most lines of a summary a card shows, and the most characters of each:
/// past them a marker tells how many more there are ("⟨1048000 more
/// characters⟩", "⟨4900 more lines⟩"), so that the card is laid out in the
/// same time however long the command is.
inline constexpr qsizetype shownLines = 100;
inline constexpr qsizetype shownLineLength = 1000;

/// The summary as the card shows it, in order; line breaks are "\n" inside plain pieces.
QList<Piece> pieces(const QString& summary);

/// Whether the card shows `summary` only in part (past `shownLines` or `shownLineLength`).
bool isShownInPart(const QString& summary);

/// The most characters of a name the card shows (the tool's, the
/// conversation's): a name is shown on one line, and a longer name, or one of
/// several lines, ends in "…" where it is cut, so that the card's header is
/// laid out in the same time however long the name is.
inline constexpr qsizetype shownNameLength = 200;

/// `name` as the card shows it: its first line, up to `shownNameLength`
/// characters (a character pair is not split), then "…" when cut.
QString shownName(const QString& name);

/// The note under a summary shown in part, with the link that copies all of it:
/// "Shows part of the 1048576 characters. Copy All".
QString partNote(qsizetype characters);

/// The note under a summary that does not fit: "Scroll to read all 23 lines."
QString scrollNote(int lines);

} // namespace zoetra::approvalSummary
