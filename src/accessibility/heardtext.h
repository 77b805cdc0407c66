#pragma once

class QString;

// A text as a screen reader is to read it, where the design draws it otherwise: a word the design
// broke for its line with a hyphen and spaces («Наж-  мите») is one word again, and three dots are
// one ellipsis (U+2026), which a reader says as a pause, where Orca says "dot dot dot" for the
// dots.
QString heardText(const QString &drawn);
