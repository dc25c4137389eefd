/*
 * Holds one settings pointer for the program, without owning it.
 */
#include "editor/settings_store.h"

namespace {

QSettings* store = nullptr;

}  // namespace

void SetSettingsStore(QSettings* settings) { store = settings; }

QSettings* SettingsStore() { return store; }
