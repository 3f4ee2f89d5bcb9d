#pragma once
// The test a T-SQL expression passes before the driver writes it, as it
// stands, into a change script (a column's default value, a check
// constraint's search condition). The expression itself is the user's to
// choose; what it may not do is reach past its own place in the script.
// So the text is tokenized (under both quoted-identifier settings, as the
// project may run the script under either) and refused when it holds a
// ";", a line that reads "GO" (the transaction's batch separator), a line
// comment, a block comment left open or opened again inside one (the
// server nests them), a string, quoted or bracketed name left open, or
// parentheses that do not balance. A search condition must in addition be
// one parenthesised group: an opening parenthesis first, its partner last.
//
// Failures: none raised; refusal() names the first fault found.
// Concurrency: any thread; no state.

#include <QString>

namespace kxsq70::SafeExpression {

// Empty when the text passes; else why it does not, as a clause
// ("it holds a semicolon").
QString refusal(const QString& text, bool condition);

}  // namespace kxsq70::SafeExpression
