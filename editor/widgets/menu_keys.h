// The menu bar from the keyboard: Alt alone (pressed and released with no other key) and F10 put
// the focus on it with its first entry highlighted, as on the system's own windows; the arrows
// move along it, Enter or Down opens an entry, Escape gives the focus back. The captions stay as
// they are (no mnemonics).
#pragma once

class QMainWindow;

void EnableMenuKeys(QMainWindow& window);
