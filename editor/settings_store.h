// The one place the window keeps what outlives a run (the last port, the quick commands): a store
// the program sets up. Without one (the tests, unless they set their own) nothing is read or
// written, and every control starts from its own defaults.
#pragma once

class QSettings;

// The store in use; nullptr (the default) keeps nothing. The caller keeps ownership.
void SetSettingsStore(QSettings* store);
QSettings* SettingsStore();
