// Marks a shown text of a table that knows nothing of Qt, so that Qt's translation tools collect
// it: the text stays as it is here, and the window translates it where it shows it (the
// document, the check and kx9ctl keep it as it is).
#pragma once

// The same definition as Qt's, so that both may be seen in one translation unit.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The context under which the field table's labels, captions and page names are translated.
inline constexpr const char* kFieldTextContext = "Fields";
// The context of the messages the rules give for a box (the check's findings, time-out raises).
inline constexpr const char* kMessageContext = "Messages";
