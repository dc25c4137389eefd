// Lock files of the ports this program has open go with it at every exit. A normal end closes
// the ports (and Qt removes its lock files); a signal that ends the program (Ctrl+C, SIGTERM,
// a closed terminal) runs no destructor, so the lock files are noted here as ports open and the
// handler removes those that still name this process before the signal takes its course.
#pragma once

#include <QString>

// The port at this real path is open / closed again.
void NotePortLock(const QString& realPath);
void ForgetPortLock(const QString& realPath);

// Installs the handler for SIGINT, SIGTERM and SIGHUP (where the system has them).
void RemovePortLocksOnSignals();

// For a program whose event loop ends it cleanly (the window: its ports close, its records with
// them): the first SIGINT or SIGTERM asks the application to quit, a second one ends it at once,
// its lock files removed. Call after RemovePortLocksOnSignals, with the application made.
void QuitOnStopSignals();

// The handler itself, for a program that sets a handler of its own for a while and then gives
// the signal back. Async-signal-safe.
extern "C" void PortLockSignalHandler(int signal);
